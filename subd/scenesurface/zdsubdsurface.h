#pragma once
// The freeform surface of a scene: the SubD cage with the hooks the cage class leaves open. Faces
// are tessellated into ZD_SubDMesh grids, patches are laid out greedily and joined with single
// knots (join mode 2), and the rebuild's region step only refreshes the boundary-corner flags.

#include <memory>

#include "subd/model/stcsubdsurface.h"
#include "subd/scenesurface/zdsubdmesh.h"

class ZD_SubDSurface : public ST_CSubDSurface
{
public:
    // {9CB58945-4FB2-4D94-9D8B-5A4D63B770D8}
    static constexpr GUID ClassId = {0x9CB58945, 0x4FB2, 0x4D94, {0x9D, 0x8B, 0x5A, 0x4D, 0x63, 0xB7, 0x70, 0xD8}};
    static constexpr std::int32_t SceneJoinMode = 2;

    ZD_SubDSurface();
    // The Duplicate command's copy: CopyFrom.
    ZD_SubDSurface& operator=(ZD_SubDSurface& other);

    std::unique_ptr<ST_CSubDSurface> CreateEmptyLike() const override;
    // The (n+1) x (n+1) grid of the patch's cubic B-spline surface over its whole knot ranges (u
    // along the grid's columns), normals Sv x Su normalised; the grid's four sides, in the order
    // j = 0, i = n, j = n, i = 0, are appended to polylines after it is emptied. Safe to call
    // concurrently for different patches.
    std::unique_ptr<ISubDFaceDisplay> CreateFaceDisplay(
        const cImageMem& patch, std::uint32_t meshQuality,
        tPolylineCollection<tPolyline<tVertex<float>>>& polylines) override;
    // Region count 0 and every vertex's boundary-corner flag recomputed; no regions.
    void BuildPatchRegions() override;
    // The greedy layout.
    std::int32_t BuildPatches() override;

    bool HasCustomPatches() const { return false; }
    // The cage class's region partition (boundary, crease loops and the loops through extraordinary
    // vertices); a cage without faces keeps its count.
    void ComputePatchGroups();

    void* QueryInterface0(const GUID& identifier) override;
    const void* QueryInterface1(const GUID& identifier) const override;
};
