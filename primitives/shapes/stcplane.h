#pragma once
// The plane primitive: a bounded rectangle (unit normal n, centre o, unit in-plane X, half-width w
// along X, half-height h along Y = n x X) on the shape interface. It is the result of Fit Plane and
// of the symmetry-plane fit, the base plane of section sketches and the source of host reference
// planes. Nine drag handles: four edges, four corners and a rotation handle. Every setter goes
// through tPlane<double>::Set, which normalises n, makes X perpendicular to it and recomputes d.

#include "appkernel/core/math/cplane.h"
#include "primitives/shapes/shapeutilities.h"

class cMesh;

class ST_CPlane : public virtual IBaseAggregate, public ST_IGeometry
{
public:
    // {F4FAE51D-E8D1-4F79-A623-DF7A328D5755}
    static constexpr GUID ClassId = {0xF4FAE51D, 0xE8D1, 0x4F79, {0xA6, 0x23, 0xDF, 0x7A, 0x32, 0x8D, 0x57, 0x55}};

    // Every field zero: not valid until set.
    ST_CPlane();
    ST_CPlane(const ST_CPlane&) = delete;
    ST_CPlane& operator=(const ST_CPlane&) = delete;

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

    bool IsValid() const override;
    bool HasDirection() const override { return true; }
    bool HasCentre() const override { return false; }
    void GetDirection(tVector3d& out) const override { out = m_Plane.normal; }
    void GetCentre(tVector3d& out) const override { out = kUnsetPoint; }
    void GetBoundingBox(tAlignedBBox<float>& out) const override;
    std::uint32_t GetHandleCount() const override { return 9; }
    void GetHandles(tVector3d* points, tVector3d* directions) const override;
    void DragHandle(std::uint32_t index, double distance) override;
    bool MatchesFilter(std::uint32_t mask) const override { return (mask & 5) != 0; }
    // Mode 1: translation -o. Mode 4: the plane onto coordinate 0 of the axis, -n (n with flip)
    // along +axis, except that a normal already along +axis or -axis is turned onto the other.
    // Other modes leave out unchanged.
    void GetLocalFrame(tMatrix34d& out, int mode, int axis, bool flip) const override;
    void Transform(const tMatrix34d& m) override;
    std::uint8_t GetCapabilityMask() const override { return 1; }
    void GetDescription(std::wstring& out) const override;
    void GetTypeName(std::wstring& out) const override;
    bool Enlarge(double f) override;
    void GetDirectionAcross(tVector3d& out, const tVector3d& v, bool flag) const override;
    void GetDirectionAlong(tVector3d& out, const tVector3d& v, bool flag) const override;
    void GetAxisDirection(tVector3d& out) const override { out = m_Plane.normal; }
    void GetAxisPoint(tVector3d& out) const override { out = m_Plane.origin; }
    bool IsDevelopable() const override { return true; }

    // Keeps n and X; extents rounded to float precision.
    virtual void SetOriginAndSize(const tVector3d& origin, double halfWidth, double halfHeight);
    // Normal X x Y; extents rounded to float precision.
    virtual void SetFromAxes(const tVector3d& origin, const tVector3d& x, double halfWidth, const tVector3d& y,
                             double halfHeight);
    // Extents rounded to float precision.
    virtual void Set(const tVector3d& normal, const tVector3d& origin, const tVector3d& x, double halfWidth,
                     double halfHeight);
    // Averages the other plane into this one (flipped when it faces the other way), takes over its
    // seeds of new colours and refits the rectangle to the scan points of all seed regions (margin
    // 1.0). False, the rectangle left as it was, when the regions hold no point.
    virtual bool MergeWith(cMesh& mesh, const ST_CPlane& other);

    const cPlane& GetPlane() const { return m_Plane; }

protected:
    // The plane as a drag leaves it (extents not rounded).
    void SetUnrounded(const tVector3d& origin, const tVector3d& x, double halfWidth, double halfHeight);
    // The positions and directions of handles 0..8.
    void FillHandles(tVector3d* points, tVector3d* directions) const;
    // Drags handles 0..8; false for any other index.
    bool DragRectangleHandle(std::uint32_t index, double distance);

    cPlane m_Plane;
};

// s = (p - o) . n for the unit normal n through o; foot receives p - s n.
double ProjectPointOntoPlane(const tVector3d& p, const tVector3d& n, const tVector3d& o, tVector3d& foot);
