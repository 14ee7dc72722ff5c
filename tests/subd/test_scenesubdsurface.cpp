/*
 * Exercises the scene version of the surface: the mesh and side curves its display factory makes
 * from a patch, the interfaces it answers to, and its own handling of patch regions. The
 * tessellation tests call the factory directly on a handmade patch and compare with EvaluatePatch,
 * while the others build small cages and run the surface's steps on them. Counters are often
 * preset to odd values so that a reset, or the lack of one, can be seen.
 */
#include <cfloat>
#include <vector>

#include <gtest/gtest.h>

#include "subd/patch/patchevaluation.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagebuilders.h"

namespace
{
// A cubic patch over 4 x 5 control points with non-uniform knots in V.
cImageMem CurvedPatch()
{
    cImageMem m;
    m.GetGrid().Allocate(4, 5, 1);
    for (unsigned r = 0; r < 5; ++r)
        for (unsigned c = 0; c < 4; ++c)
        {
            double* p = m.GetGrid().GetPixel(c, r);
            p[0] = c;
            p[1] = r;
            p[2] = 0.1 * double(c * c) - 0.2 * double(r);
        }
    // Degree 3 with four control points in U and five in V needs 8 and 9 knots. The fourfold end
    // knots make the surface pass through its corner control points. The domain is 0 to 9 in U but
    // 0 to 5 in V, so a tessellation that assumed one range for both would miss the expected
    // points.
    m.m_knotsU = {0, 0, 0, 0, 9, 9, 9, 9};
    m.m_knotsV = {0, 0, 0, 0, 2, 5, 5, 5, 5};
    return m;
}

TEST(SceneSubDSurface, TessellationGridFollowsThePatchAndItsSides)
{
    ZD_SubDSurface s;
    const cImageMem patch = CurvedPatch();
    tPolylineCollection<tPolyline<tVertex<float>>> lines;
    lines.Add(tPolyline<tVertex<float>>());
    const std::uint32_t n = 4;
    std::unique_ptr<ISubDFaceDisplay> display = s.CreateFaceDisplay(patch, n, lines);
    auto* mesh = dynamic_cast<ZD_SubDMesh*>(display.get());
    ASSERT_NE(mesh, nullptr);
    cSubDMesh& grid = mesh->GetGridMesh();
    ASSERT_EQ(grid.GetWidth(), n + 1);
    ASSERT_EQ(grid.GetHeight(), n + 1);
    for (std::uint32_t j = 0; j <= n; ++j)
        for (std::uint32_t i = 0; i <= n; ++i)
        {
            const stPatchSample e = EvaluatePatch(patch, 9.0 * i / n, 5.0 * j / n);
            // The order matters: du x dv would give the opposite normal at each grid point.
            tVector3d normal = CrossProduct(e.dv, e.du);
            normal.Normalize();
            const tVertex<float>& v = grid.At(i, j);
            EXPECT_EQ(v.GetPosition(), tVector3f(e.point));
            EXPECT_EQ(v.GetNormal(), tVector3f(normal));
        }
    ASSERT_EQ(lines.GetSize(), 4u) << "emptied first, then the four sides";
    const tVector3f c00 = grid.At(0, 0).GetPosition(), cn0 = grid.At(n, 0).GetPosition();
    const tVector3f cnn = grid.At(n, n).GetPosition(), c0n = grid.At(0, n).GetPosition();
    // Opposite sides run in the same direction, along increasing U or increasing V, so the four
    // curves do not form a loop head to tail. Side 2, for example, goes from (0, n) to (n, n), not
    // back towards (0, n).
    const tVector3f ends[4][2] = {{c00, cn0}, {cn0, cnn}, {c0n, cnn}, {c00, c0n}};
    for (std::uint32_t k = 0; k < 4; ++k)
    {
        ASSERT_EQ(lines[k].GetCount(), n + 1);
        EXPECT_EQ(lines[k][0]->GetPosition(), ends[k][0]) << "side " << k;
        EXPECT_EQ(lines[k][n]->GetPosition(), ends[k][1]) << "side " << k;
    }
}

TEST(SceneSubDSurface, QualityOneGivesTheFourCorners)
{
    ZD_SubDSurface s;
    const cImageMem patch = CurvedPatch();
    tPolylineCollection<tPolyline<tVertex<float>>> lines;
    auto display = s.CreateFaceDisplay(patch, 1, lines);
    cSubDMesh& grid = static_cast<ZD_SubDMesh*>(display.get())->GetGridMesh();
    ASSERT_EQ(grid.GetVertices().size(), 4u);
    // The last corner is control point c = 3, r = 4, whose height is 0.1 * 9 - 0.2 * 4.
    EXPECT_EQ(grid.At(1, 1).GetPosition(), tVector3f(3.0f, 4.0f, float(0.9 - 0.8)));
    for (const auto& line : lines)
        EXPECT_EQ(line.GetCount(), 2u);
}

TEST(SceneSubDSurface, NewInstancesAreEmptySceneSurfacesJoiningWithSingleKnots)
{
    ZD_SubDSurface s;
    BuildGrid(s, 2, 1);
    std::unique_ptr<ST_CSubDSurface> other = s.CreateEmptyLike();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetFaces().GetCount(), 0u);
    EXPECT_EQ(other->m_patchJoinMode, 2);
    EXPECT_NE(other->QueryInterface0(ZD_SubDSurface::ClassId), nullptr);
    EXPECT_EQ(s.GetFaces().GetCount(), 2u);

    s.Update(1, true, false, false);
    s.BuildPatches();
    ASSERT_EQ(s.GetPatches().GetCount(), 1u);
    const cImageMem& surface = s.GetPatches().begin()->m_surface;
    // Comparing the product, 104, leaves open which of the two grid directions the faces were
    // joined along.
    EXPECT_EQ(surface.GetGrid().GetWidth() * surface.GetGrid().GetHeight(), 13u * 8u) << "single knot at the join";
    for (const cSubDFace& f : s.GetFaces())
        EXPECT_NE(dynamic_cast<const ZD_SubDMesh*>(f.m_displayData.get()), nullptr);
}

TEST(SceneSubDSurface, AnswersItsIdentifiersOnly)
{
    ZD_SubDSurface s;
    EXPECT_EQ(s.QueryInterface0(ZD_SubDSurface::ClassId), &s);
    EXPECT_NE(s.QueryInterface0(ST_CSubDSurface::ClassId), nullptr);
    EXPECT_NE(s.QueryInterface0(ST_IGeometry::ClassId), nullptr);
    EXPECT_NE(s.QueryInterface1(IBase::ClassId), nullptr);
    EXPECT_EQ(s.QueryInterface0(cPlane::ClassId), nullptr);
}

TEST(SceneSubDSurface, RegionStepOnlyRefreshesBoundaryCornerFlags)
{
    ZD_SubDSurface s;
    std::vector<cSubDVertex*> fan = BuildFan(s, 4, false);
    // The preset count must drop to 0: here BuildPatchRegions makes no regions, yet it still sets
    // the corner flag. Four faces of an open fan need five spokes, hence the five edges at the
    // centre.
    s.m_regionCount = 5;
    s.BuildPatchRegions();
    EXPECT_EQ(s.m_regionCount, 0u);
    EXPECT_TRUE(fan[0]->IsBoundaryExtraordinary()) << "a boundary vertex with five edges";
}

TEST(SceneSubDSurface, PatchGroupsOfEmptyAndClosedRegularCages)
{
    ZD_SubDSurface empty;
    empty.m_regionCount = 7;
    empty.ComputePatchGroups();
    EXPECT_EQ(empty.m_regionCount, 7u) << "a cage without faces keeps its count";

    ZD_SubDSurface torus;
    BuildTorus(torus, 6, 4);
    // A closed cage of valence-4 vertices has no boundary or extraordinary vertex to start a
    // region border from, so no region is made and the faces keep -1. The open grid below gets one
    // region from its boundary.
    torus.ComputePatchGroups();
    EXPECT_EQ(torus.m_regionCount, 0u);
    for (const cSubDFace& f : torus.GetFaces())
        EXPECT_EQ(f.m_region, -1);

    ZD_SubDSurface grid;
    BuildGrid(grid, 2, 2);
    grid.ComputePatchGroups();
    EXPECT_EQ(grid.m_regionCount, 1u);
}
} // namespace
