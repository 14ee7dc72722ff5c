#pragma once
// The cone primitive in the scene: the cone shape with display meshes (dropped on every change)
// and the signed distance from its surface lines. Cones cannot be merged: MergeWith says so.

#include "primitives/shapes/stccone.h"
#include "primitives/shapes/zdsurface.h"

class cMesh;

class ZD_Cone : public ST_CCone, public ZD_Surface
{
public:
    // {412AB9D7-F421-4D53-A98F-CA550A1DF7F1}
    static constexpr GUID ClassId = {0x412AB9D7, 0xF421, 0x4D53, {0xA9, 0x8F, 0xCA, 0x55, 0x0A, 0x1D, 0xF7, 0xF1}};

    ZD_Cone() = default;

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

    void OnChanged() override { ClearDisplayItems(); }
    void GetBoundingBox(tAlignedBBox<float>& out) const override { ST_CCone::GetBoundingBox(out); }
    void DragHandle(std::uint32_t index, double distance) override;
    void Transform(const tMatrix34d& m) override;
    bool Enlarge(double f) override;
    // 1 and 2: cones and cylinders; 3: planes.
    bool AcceptsPartner1(const IBase* other) const override;
    bool AcceptsPartner2(const IBase* other) const override;
    bool AcceptsPartner3(const IBase* other) const override;

    // Only drops the display meshes; the cone keeps its ends.
    virtual void SetPointAndLength(const tVector3d& point, double length);
    // tCone<double>::Set, then the display meshes are dropped.
    virtual void Set(const tVector3d& apex, const tVector3d& direction, double halfAngle, double offset, double length);
    // A cone is not merged: the display meshes are dropped, the cone is unchanged and the answer
    // is false, so a merge command can tell the user.
    virtual bool MergeWith(cMesh& mesh, const ST_IGeometry& other);

    // Positive outside, in the plane through the axis and p; behind the apex the distance from
    // the apex; FLT_MAX on the apex's plane across the axis (no surface line to measure from).
    double DistanceToPoint(const tVector3d& p, double maxDistance) const override;
};
