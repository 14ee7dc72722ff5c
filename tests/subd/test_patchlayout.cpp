/*
 * Checks how the faces of a cage are grouped into rectangular patches and whether the stitched
 * surface still follows the faces. A test builds a cage, calls Update and then BuildPatchesGreedy
 * or BuildPatches, and inspects the patch list along with the owner and corner stored in the
 * faces. The sampling test uses that stored corner to map a face's own parameters to those of the
 * block.
 */
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "subd/patch/patchevaluation.h"
#include "tests/subd/cagebuilders.h"

namespace
{
// Every face of every patch grid, in patch order.
std::vector<const cSubDFace*> PatchFaces(const ST_CSubDSurface& s)
{
    std::vector<const cSubDFace*> out;
    for (const cSubDPatch& p : s.GetPatches())
        for (std::uint32_t y = 0; y < p.GetHeight(); ++y)
            for (std::uint32_t x = 0; x < p.GetWidth(); ++x)
                out.push_back(p.FaceAt(x, y));
    return out;
}

void ExpectEachFaceOnce(const ST_CSubDSurface& s, bool primaryOnly)
{
    // The set drops duplicates, so equal sizes mean that no face appears twice; with the matching
    // count below, the patches cover exactly the expected faces.
    const std::vector<const cSubDFace*> faces = PatchFaces(s);
    const std::set<const cSubDFace*> unique(faces.begin(), faces.end());
    EXPECT_EQ(unique.size(), faces.size()) << "a face in two patches";
    std::size_t expected = 0;
    for (const cSubDFace& f : s.GetFaces())
        expected += primaryOnly && f.IsMirrored() ? 0 : 1;
    EXPECT_EQ(faces.size(), expected);
    for (const cSubDFace* f : faces)
        EXPECT_FALSE(primaryOnly && f->IsMirrored());
    for (const cSubDPatch& p : s.GetPatches())
        EXPECT_EQ(p.FaceAt(0, 0)->m_ownerPatch, &p) << "grid element (0, 0) is the patch's seed";
}

TEST(PatchLayout, RegularGridBecomesOnePatchFromTheLastWalledCorner)
{
    cTestSubDSurface s;
    BuildGrid(s, 3, 3);
    s.Update(1, false, false, false);
    EXPECT_EQ(s.BuildPatchesGreedy(), 0);
    ASSERT_EQ(s.GetPatches().GetCount(), 1u);
    const cSubDPatch& p = *s.GetPatches().begin();
    EXPECT_EQ(p.GetWidth(), 3u);
    EXPECT_EQ(p.GetHeight(), 3u);
    const cSubDFace* last = s.GetFaces().Snapshot().back();
    EXPECT_EQ(p.FaceAt(0, 0), last);
    EXPECT_EQ(last->m_ownerPatch, &p);
    EXPECT_EQ(last->m_patchCorner, 2u) << "walls on sides 1 and 2";
    // Three faces of 8 points with two shared columns give 3 * 7 + 1 = 22. The greedy layout
    // leaves the region count and each face's region at 0.
    EXPECT_EQ(p.m_surface.GetGrid().GetWidth(), 22u);
    EXPECT_EQ(p.m_surface.GetGrid().GetHeight(), 22u);
    EXPECT_EQ(s.m_regionCount, 0u);
    for (const cSubDFace& f : s.GetFaces())
        EXPECT_EQ(f.m_region, 0);
}

TEST(PatchLayout, SingleFaceFlagGivesOnePatchPerFace)
{
    cTestSubDSurface s;
    BuildGrid(s, 3, 2);
    s.Update(1, false, false, false);
    // With this flag set before the layout, faces are not joined, and each surface keeps the 0 to
    // 9 knots of its face.
    s.m_patchLayoutFlag = 1;
    s.BuildPatchesGreedy();
    EXPECT_EQ(s.GetPatches().GetCount(), 6u);
    for (const cSubDPatch& p : s.GetPatches())
    {
        EXPECT_EQ(p.GetWidth() * p.GetHeight(), 1u);
        EXPECT_EQ(p.m_surface.m_knotsU, (std::vector<double>{0, 0, 0, 0, 3, 3, 6, 6, 9, 9, 9, 9}));
    }
    ExpectEachFaceOnce(s, false);
}

TEST(PatchLayout, SymmetricCageGetsPatchesOverItsPrimaryHalfOnly)
{
    cTestSubDSurface s;
    BuildHalfCube(s);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    // Five faces of the open half cube plus their images; the patches have to cover just the five
    // primary ones.
    ASSERT_EQ(s.GetFaces().GetCount(), 10u);
    s.Update(1, false, false, false);
    s.BuildPatchesGreedy();
    ExpectEachFaceOnce(s, true);
    // Rebuilding twice reuses the recycled patches and lays out the same blocks.
    const std::vector<const cSubDFace*> first = PatchFaces(s);
    s.BuildPatchesGreedy();
    EXPECT_EQ(PatchFaces(s), first);
}

TEST(PatchLayout, TubeOneFaceHighKeepsHalfOfTheRingInItsFirstPatch)
{
    for (int n = 4; n <= 7; ++n)
    {
        cTestSubDSurface s;
        std::vector<cSubDVertex*> v;
        for (int i = 0; i < n; ++i)
            for (float z : {0.0f, 1.0f})
            {
                const float a = 2.0f * std::numbers::pi_v<float> * float(i) / float(n);
                // Vertices come in bottom and top pairs, 2 * i and 2 * i + 1, and the modulo below
                // joins the last column to the first.
                v.push_back(AddPoint(s, std::cos(a), std::sin(a), z));
            }
        for (int i = 0; i < n; ++i)
            s.AddFace(v[2 * i], v[2 * ((i + 1) % n)], v[2 * ((i + 1) % n) + 1], v[2 * i + 1]);
        s.Update(1, false, false, false);
        s.BuildPatchesGreedy();
        const cSubDPatch& first = *s.GetPatches().begin();
        // Integer division makes the first patch 2 faces for rings of 4 and 5, and 3 for rings of
        // 6 and 7.
        EXPECT_EQ(first.GetWidth() * first.GetHeight(), std::uint32_t(std::max(n / 2, 1))) << "ring of " << n;
        ExpectEachFaceOnce(s, false);
    }
}

// A 3 x 2 grid whose faces list their corners rotated by different amounts, so that the patch
// takes every face from a different corner.
void BuildRotatedGrid(ST_CSubDSurface& s)
{
    std::vector<cSubDVertex*> v;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 3; ++i)
            v.push_back(AddPoint(s, float(i), float(j), 0.25f * float((i * 7 + j * 3) % 4)));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
        {
            cSubDVertex* c[4] = {v[j * 4 + i], v[j * 4 + i + 1], v[(j + 1) * 4 + i + 1], v[(j + 1) * 4 + i]};
            // The shifts are 0, 1, 2 in the first row and 2, 3, 4 in the second, where 4 wraps to
            // 0, so the four possible starting corners occur. The order around the face stays the
            // same.
            const int r = i + 2 * j;
            s.AddFace(c[r % 4], c[(r + 1) % 4], c[(r + 2) % 4], c[(r + 3) % 4]);
        }
}

// The face's own parameters seen from its patch corner, in the block's U and V.
void BlockParameters(std::uint32_t corner, double u, double v, double& U, double& V)
{
    // Each case sends the patch corner to (0, 0): for corner 1 that is the face's (u, v) = (0, 9),
    // for corner 2 it is (9, 9), and for corner 3 it is (9, 0).
    switch (corner)
    {
    case 0:
        U = u, V = v;
        break;
    case 1:
        U = 9.0 - v, V = u;
        break;
    case 2:
        U = 9.0 - u, V = 9.0 - v;
        break;
    default:
        U = v, V = 9.0 - u;
    }
}

TEST(PatchLayout, StitchedSurfaceMatchesTheFacePatchesAtSamplePoints)
{
    cTestSubDSurface s;
    BuildRotatedGrid(s);
    s.Update(1, false, false, false);
    s.BuildPatchesGreedy();
    ASSERT_EQ(s.GetPatches().GetCount(), 1u);
    const cSubDPatch& p = *s.GetPatches().begin();
    ASSERT_EQ(p.GetWidth() * p.GetHeight(), 6u);
    std::set<std::uint32_t> corners;
    for (std::uint32_t y = 0; y < p.GetHeight(); ++y)
        for (std::uint32_t x = 0; x < p.GetWidth(); ++x)
        {
            const cSubDFace* f = p.FaceAt(x, y);
            corners.insert(f->m_patchCorner);
            for (double u : {0.0, 1.3, 4.5, 7.9, 9.0})
                for (double v : {0.0, 2.2, 5.0, 9.0})
                {
                    double U = 0.0, V = 0.0;
                    BlockParameters(f->m_patchCorner, u, v, U, V);
                    const tVector3d a = EvaluatePatch(f->m_patch, u, v).point;
                    // A face spans 9 units in its own net but 3 in the stitched one, and y
                    // advances U while x advances V. Face (1, 0) at U = 4.5, V = 9 is sampled at
                    // (1.5, 6). The tolerance leaves room for the stitch's pass through single
                    // precision.
                    const tVector3d b = EvaluatePatch(p.m_surface, 3.0 * y + U / 3.0, 3.0 * x + V / 3.0).point;
                    EXPECT_NEAR((a - b).Length(), 0.0, 1e-5) << "face (" << x << ", " << y << ") at " << u << ", " << v;
                }
        }
    EXPECT_GE(corners.size(), 3u) << "the fixture should exercise several corners";
}

TEST(PatchLayout, BaseLayoutMakesOnePatchPerRegionWithDisplay)
{
    cTestSubDSurface s;
    BuildGrid(s, 2, 2);
    s.Update(1, false, false, false);
    s.BuildPatches();
    // This layout goes by regions, so the patch count is compared with m_regionCount, which the
    // greedy layout leaves at 0.
    EXPECT_EQ(s.GetPatches().GetCount(), s.m_regionCount);
    ExpectEachFaceOnce(s, false);
}
} // namespace
