#pragma once
// The cylinder primitive on the shape interface: a finite circular cylinder (start-disc centre P,
// unit direction d towards the end disc, radius, length). Three drag handles (start, end,
// radius); enlarging lengthens both ends; merging averages two cylinders and sizes the result to
// the scan points of their seed regions.

#include <vector>

#include "fitting/tcylinder.h"
#include "primitives/shapes/shapeutilities.h"

class cMesh;

class ST_CCylinder : public virtual IBaseAggregate, public ST_IGeometry
{
public:
    // {FEA7F9FF-49FC-42FA-8434-71B8325EB7AF}
    static constexpr GUID ClassId = {0xFEA7F9FF, 0x49FC, 0x42FA, {0x84, 0x34, 0x71, 0xB8, 0x32, 0x5E, 0xB7, 0xAF}};

    ST_CCylinder() = default;
    ST_CCylinder(const ST_CCylinder&) = delete;
    ST_CCylinder& operator=(const ST_CCylinder&) = delete;

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

    bool IsValid() const override;
    bool HasDirection() const override { return true; }
    bool HasCentre() const override { return false; }
    void GetDirection(tVector3d& out) const override { out = m_Cylinder.direction; }
    void GetCentre(tVector3d& out) const override { out = kUnsetPoint; }
    void GetBoundingBox(tAlignedBBox<float>& out) const override;
    std::uint32_t GetHandleCount() const override { return 3; }
    // 0: P along -d; 1: the end point along d; 2: the radius, at mid length along the radial u.
    void GetHandles(tVector3d* points, tVector3d* directions) const override;
    void DragHandle(std::uint32_t index, double distance) override;
    bool MatchesFilter(std::uint32_t mask) const override { return (mask & 2) != 0; }
    void GetLocalFrame(tMatrix34d& out, int mode, int axis, bool flip) const override;
    void Transform(const tMatrix34d& m) override;
    std::uint8_t GetCapabilityMask() const override { return 7; }
    void GetDescription(std::wstring& out) const override;
    void GetTypeName(std::wstring& out) const override;
    // Both ends move out by L f / 2.
    bool Enlarge(double f) override;
    void GetDirectionAcross(tVector3d& out, const tVector3d& v, bool flag) const override;
    void GetDirectionAlong(tVector3d& out, const tVector3d& v, bool flag) const override;
    void GetAxisDirection(tVector3d& out) const override { out = m_Cylinder.direction; }
    void GetAxisPoint(tVector3d& out) const override { out = m_Cylinder.axisPoint; }
    bool IsDevelopable() const override { return true; }

    // Keeps radius and direction (normalised again).
    virtual void SetPointAndLength(const tVector3d& point, double length);
    // The direction is normalised (left as it is below DBL_EPSILON).
    virtual void Set(const tVector3d& point, const tVector3d& direction, double radius, double length);
    // Averages the other cylinder into this one (axis, radius; an opposite-facing one is taken from
    // its end point), takes over its seeds of new colours and spans the result over the scan
    // points of all seed regions along the merged axis, with half their extent added at each end.
    // False, the length left as it was, when the regions hold no point.
    virtual bool MergeWith(cMesh& mesh, const ST_CCylinder& other);

    // False when the points are at most FLT_EPSILON apart or |radius| < FLT_EPSILON.
    static bool SetFromEndPoints(tCylinder<double>& record, const tVector3d& start, const tVector3d& end,
                                 double radius);
    // The mean axial position of the points becomes the new end (flag set) or start; false for
    // no points or a degenerate result.
    bool TrimToPoints(const std::vector<tVector3d>& points, bool end);

    const tCylinder<double>& GetCylinder() const { return m_Cylinder; }

protected:
    tCylinder<double> m_Cylinder;
};
