#pragma once
// The cone primitive on the shape interface: a truncated right circular cone (apex, unit
// direction into the cone, half-angle, start offset of the near disc from the apex, length to the
// far disc). Three drag handles (near disc, far disc, apex); it cannot be enlarged or merged.

#include <vector>

#include "fitting/tcone.h"
#include "primitives/shapes/shapeutilities.h"

class ST_CCone : public virtual IBaseAggregate, public ST_IGeometry
{
public:
    // {0A62C1DC-64B3-4FF0-9C40-859AC870C77D}
    static constexpr GUID ClassId = {0x0A62C1DC, 0x64B3, 0x4FF0, {0x9C, 0x40, 0x85, 0x9A, 0xC8, 0x70, 0xC7, 0x7D}};

    ST_CCone() = default;
    ST_CCone(const ST_CCone&) = delete;
    ST_CCone& operator=(const ST_CCone&) = delete;

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

    bool IsValid() const override;
    bool HasDirection() const override { return true; }
    bool HasCentre() const override { return true; }
    void GetDirection(tVector3d& out) const override { out = m_Cone.direction; }
    void GetCentre(tVector3d& out) const override { out = m_Cone.apex; }
    void GetBoundingBox(tAlignedBBox<float>& out) const override;
    std::uint32_t GetHandleCount() const override { return 3; }
    // Near centre, far centre, apex; all along the axis direction.
    void GetHandles(tVector3d* points, tVector3d* directions) const override;
    // 0: the near disc moves (never past the apex, stopping FLT_EPSILON before the far disc);
    // 1: the far disc moves (length at least FLT_EPSILON); 2: the whole cone slides.
    void DragHandle(std::uint32_t index, double distance) override;
    bool MatchesFilter(std::uint32_t mask) const override { return (mask & 2) != 0; }
    void GetLocalFrame(tMatrix34d& out, int mode, int axis, bool flip) const override;
    void Transform(const tMatrix34d& m) override;
    std::uint8_t GetCapabilityMask() const override { return 3; }
    void GetDescription(std::wstring& out) const override;
    void GetTypeName(std::wstring& out) const override;
    bool Enlarge(double) override { return true; }
    void GetDirectionAcross(tVector3d& out, const tVector3d& v, bool flag) const override;
    void GetDirectionAlong(tVector3d& out, const tVector3d& v, bool flag) const override;
    void GetAxisDirection(tVector3d& out) const override { out = m_Cone.direction; }
    void GetAxisPoint(tVector3d& out) const override { out = m_Cone.apex; }
    bool IsDevelopable() const override { return true; }

    // The mean axial position m of the points (from the apex) becomes the far end (flag set) or
    // the near end; false for no points, m < 0, or a far end at or before the near one.
    bool TrimToPoints(const std::vector<tVector3d>& points, bool farEnd);

    const tCone<double>& GetCone() const { return m_Cone; }

protected:
    tCone<double> m_Cone;
};
