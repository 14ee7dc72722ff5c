#pragma once
// The cylinder primitive in the scene: the cylinder shape with display meshes (dropped on every
// change) and the signed distance from the unbounded axis minus the radius.

#include "primitives/shapes/stccylinder.h"
#include "primitives/shapes/zdsurface.h"

class ZD_Cylinder : public ST_CCylinder, public ZD_Surface
{
public:
    ZD_Cylinder() = default;

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

    void OnChanged() override { ClearDisplayItems(); }
    void GetBoundingBox(tAlignedBBox<float>& out) const override { ST_CCylinder::GetBoundingBox(out); }
    void DragHandle(std::uint32_t index, double distance) override;
    void Transform(const tMatrix34d& m) override;
    bool Enlarge(double f) override;
    // 1 and 2: cones and cylinders; 3: planes.
    bool AcceptsPartner1(const IBase* other) const override;
    bool AcceptsPartner2(const IBase* other) const override;
    bool AcceptsPartner3(const IBase* other) const override;
    void SetPointAndLength(const tVector3d& point, double length) override;
    void Set(const tVector3d& point, const tVector3d& direction, double radius, double length) override;
    bool MergeWith(cMesh& mesh, const ST_CCylinder& other) override;
    double DistanceToPoint(const tVector3d& p, double maxDistance) const override;
};

// True when the other shape answers the cone's or the cylinder's identifier (the axis shapes'
// first two partner tests).
bool IsAxisShape(const IBase* other);
