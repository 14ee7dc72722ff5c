#pragma once
// The plane primitive in the scene: the plane shape with its display meshes, which every change
// drops (they are rebuilt on demand), a tenth handle that moves the plane along its normal, a
// plane-equation setter and the symmetry-plane mark the pages and the host output read.

#include "primitives/shapes/stcplane.h"
#include "primitives/shapes/zdsurface.h"

class ZD_Plane : public ST_CPlane, public ZD_Surface
{
public:
    // {240C6660-4C90-4BF0-9967-D05753D7AE00}
    static constexpr GUID ClassId = {0x240C6660, 0x4C90, 0x4BF0, {0x99, 0x67, 0xD0, 0x57, 0x53, 0xD7, 0xAE, 0x00}};

    ZD_Plane() = default;

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;

    void OnChanged() override { ClearDisplayItems(); }
    void GetBoundingBox(tAlignedBBox<float>& out) const override { ST_CPlane::GetBoundingBox(out); }
    // 10, or the 8 edge and corner handles with the restriction set.
    std::uint32_t GetHandleCount() const override { return m_HandleRestriction ? 8 : 10; }
    void GetHandles(tVector3d* points, tVector3d* directions) const override;
    // Handles 0..8 as the plane shape; 9 and above move the origin by the full distance along n.
    void DragHandle(std::uint32_t index, double distance) override;
    void Transform(const tMatrix34d& m) override;
    bool Enlarge(double f) override;
    // 1 and 2: planes; 3: cylinders.
    bool AcceptsPartner1(const IBase* other) const override;
    bool AcceptsPartner2(const IBase* other) const override;
    bool AcceptsPartner3(const IBase* other) const override;
    void SetOriginAndSize(const tVector3d& origin, double halfWidth, double halfHeight) override;
    void SetFromAxes(const tVector3d& origin, const tVector3d& x, double halfWidth, const tVector3d& y,
                     double halfHeight) override;
    void Set(const tVector3d& normal, const tVector3d& origin, const tVector3d& x, double halfWidth,
             double halfHeight) override;
    bool MergeWith(cMesh& mesh, const ST_CPlane& other) override;
    // Moves the origin onto a n . p + d = 0 along (a, b, c) (unit), which becomes the normal.
    virtual void SetPlaneEquation(const tVector3d& normal, double d);

    // Only clears the display meshes: a plane builds none itself.
    void RebuildDisplay() override { ClearDisplayItems(); }
    // Signed distance (p - o) . n.
    double DistanceToPoint(const tVector3d& p, double maxDistance) const override;

    bool GetHandleRestriction() const { return m_HandleRestriction != 0; }
    void SetHandleRestriction(bool on) { m_HandleRestriction = on ? 1 : 0; }
    bool IsSymmetryPlane() const { return m_SymmetryPlane != 0; }
    void SetSymmetryPlane(bool on) { m_SymmetryPlane = on ? 1 : 0; }

private:
    std::int32_t m_HandleRestriction = 0;
    std::uint8_t m_SymmetryPlane = 0;
};
