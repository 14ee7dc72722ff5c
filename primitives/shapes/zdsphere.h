#pragma once
// The sphere primitive in the scene: the sphere shape with display meshes (dropped on every
// change) and the signed distance |p - centre| - radius.

#include "primitives/shapes/stcsphere.h"
#include "primitives/shapes/zdsurface.h"

class ZD_Sphere : public ST_CSphere, public ZD_Surface
{
public:
    // {AE2E2460-B37F-43F0-AEED-4195614B4476}
    static constexpr GUID ClassId = {0xAE2E2460, 0xB37F, 0x43F0, {0xAE, 0xED, 0x41, 0x95, 0x61, 0x4B, 0x44, 0x76}};

    ZD_Sphere() = default;

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

    void OnChanged() override { ClearDisplayItems(); }
    void GetBoundingBox(tAlignedBBox<float>& out) const override { ST_CSphere::GetBoundingBox(out); }
    void Transform(const tMatrix34d& m) override;
    // 1: spheres; 2 and 3: nothing.
    bool AcceptsPartner1(const IBase* other) const override;
    void Set(const tVector3d& centre, double radius) override;
    double DistanceToPoint(const tVector3d& p, double maxDistance) const override;
};
