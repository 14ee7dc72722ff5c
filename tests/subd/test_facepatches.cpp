/*
 * Builds small cages, runs the surface update and checks the resulting face patches against
 * independent expectations. Regular faces are compared with a B-spline summed directly from the
 * cage points, a single quad is taken through the patch stages one at a time, and shared edges are
 * sampled from both sides to measure gaps and normal jumps. The sampling goes through SidePoint,
 * which turns a side and a fraction along it into patch parameters running from 0 to 9. Patches
 * and limit points are read only after Update or the explicit stage calls have filled them.
 */
#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include <gtest/gtest.h>

#include "subd/patch/cornerview.h"
#include "subd/patch/patchevaluation.h"
#include "subd/patch/patchnet.h"
#include "tests/subd/cagebuilders.h"

namespace
{
// Weight of the k-th of four consecutive control points at t in [0, 1]. The four weights sum to 1;
// at t = 0 they are 1/6, 4/6, 1/6 and 0. Any k outside 0 to 2 falls into the last case.
double UniformBasis(int k, double t)
{
    switch (k)
    {
    case 0:
        return (1 - t) * (1 - t) * (1 - t) / 6.0;
    case 1:
        return (3 * t * t * t - 6 * t * t + 4) / 6.0;
    case 2:
        return (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6.0;
    default:
        return t * t * t / 6.0;
    }
}

// Matches corner 0 only, so a vertex that is merely another corner of some face gives null.
cSubDFace* FaceAtCorner(ST_CSubDSurface& s, const cSubDVertex* corner0)
{
    for (cSubDFace& f : s.GetFaces())
        if (f.GetCorner(0) == corner0)
            return &f;
    return nullptr;
}

// The point at t (0 at corner k, 1 at corner k+1) on side k of a face's patch.
tVector3d SidePoint(const cSubDFace& f, int k, double t, tVector3d* normal = nullptr)
{
    // The sides follow each other around the parameter square: side 0 ends at (0, 9) for t = 1,
    // which is where side 1 starts at t = 0. Sides 2 and 3 therefore run backwards in their
    // parameter.
    const double uv[4][2] = {{0.0, 9.0 * t}, {9.0 * t, 9.0}, {9.0, 9.0 * (1.0 - t)}, {9.0 * (1.0 - t), 0.0}};
    if (normal)
        *normal = EvaluatePatchNormal(f.m_patch, uv[k][0], uv[k][1]);
    return EvaluatePatch(f.m_patch, uv[k][0], uv[k][1]).point;
}

TEST(FacePatches, RegularRegionReproducesTheUniformBicubicBSpline)
{
    cTestSubDSurface s;
    const int n = 7;
    const std::vector<cSubDVertex*> v = BuildGrid(s, n, n);
    // Uneven heights make a swapped index or parameter show up as a wrong point; a flat or
    // symmetric cage could hide it.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i]->m_point.z = float(std::sin(0.7 * double(i)) + 0.3 * std::cos(1.3 * double(i * i % 11)));
    ASSERT_TRUE(s.Update(1, false, false, false));
    const auto P = [&](int i, int j) { return tVector3d(v[std::size_t(j * (n + 1) + i)]->m_point.GetPosition()); };
    int checked = 0;
    // Only faces off the border have the full 4 x 4 block of cage points, from i - 1 to i + 2.
    // With n = 7, i and j run from 1 to 5, which gives the 25 faces counted below.
    for (int j = 1; j + 1 < n; ++j)
        for (int i = 1; i + 1 < n; ++i)
        {
            const cSubDFace* f = FaceAtCorner(s, v[std::size_t(j * (n + 1) + i)]);
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(f->m_patch.GetGrid().GetWidth(), 8u);
            for (int a = 0; a <= 4; ++a)
                for (int b = 0; b <= 4; ++b)
                {
                    const double sr = a / 4.0, tc = b / 4.0;
                    tVector3d expected;
                    for (int p = 0; p < 4; ++p)
                        for (int q = 0; q < 4; ++q)
                            expected += P(i - 1 + p, j - 1 + q) * (UniformBasis(p, sr) * UniformBasis(q, tc));
                    // The first patch parameter runs along j and the second along i, so tc comes
                    // before sr here although the basis sum uses sr for i.
                    const tVector3d got = EvaluatePatch(f->m_patch, 9.0 * tc, 9.0 * sr).point;
                    EXPECT_LT((got - expected).Length(), 1e-9) << "face " << i << "," << j << " at " << sr << "," << tc;
                }
            ++checked;
        }
    // Guards against loops that silently check nothing.
    EXPECT_EQ(checked, 25);
}

TEST(FacePatches, PlanarCageGivesPlanarNets)
{
    cTestSubDSurface s;
    BuildGrid(s, 4, 3);
    s.Update(1, false, false, false);
    for (cSubDFace& f : s.GetFaces())
        for (unsigned r = 0; r < 8; ++r)
            for (unsigned c = 0; c < 8; ++c)
                EXPECT_EQ(GetNetPoint(f.m_patch, r, c).z, 0.0);
}

TEST(FacePatches, SplitOfTheBilinearNetAndItsCubicInteriors)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
    v[2]->m_point.z = 3.0f;
    cSubDFace& f = *s.GetFaces().begin();
    f.InitBilinearPatch();
    // The net point one third along both directions weighs the raised corner by 1/3 * 2/3 = 2/9,
    // so its height of 3 contributes 2/3.
    EXPECT_NEAR(GetNetPoint(f.m_bilinearPatch, 1, 1).z, 2.0 * 3.0 / 9.0, 1e-6);
    f.BuildWorkPatch();
    // Averages of three successive knots of a cubic with knots 0, 0, 0, 0, 3, 3, 6, 6, 9, 9, 9, 9,
    // divided by 9. The fourth, for example, is (3 + 3 + 6) / 3 = 4. Control points placed at
    // these fractions keep a straight side straight and evenly parametrised.
    const double fractions[8] = {0, 1.0 / 9, 2.0 / 9, 4.0 / 9, 5.0 / 9, 7.0 / 9, 8.0 / 9, 1};
    const tVector3d p0(v[0]->m_point.GetPosition()), p3(v[2]->m_point.GetPosition());
    for (unsigned c = 0; c < 8; ++c)
        EXPECT_LT((GetNetPoint(f.m_workPatch, 0, c) - (p0 + (p3 - p0) * fractions[c])).Length(), 1e-6);
    f.ComputeCubicInteriors();
    for (int which = 0; which < 4; ++which)
    {
        ASSERT_EQ(f.m_cubicInteriors[which].size(), 4u);
        const unsigned line = which < 2 ? 1 : 6;
        for (unsigned k = 0; k < 4; ++k)
        {
            const tVector3d own =
                which % 2 == 0 ? GetNetPoint(f.m_workPatch, line, 2 + k) : GetNetPoint(f.m_workPatch, 2 + k, line);
            EXPECT_LT((f.m_cubicInteriors[which][k] - own).Length(), 1e-12);
        }
    }
    f.CommitWorkPatch();
    f.UpdateEdgeCurves();
    for (const cSubDEdge* e : f.m_edges)
    {
        EXPECT_EQ(e->m_curve.m_controlPoints.GetCount(), 8u);
        // A cubic with 8 control points has 8 + 3 + 1 = 12 knots when the end knots are written in
        // full.
        EXPECT_EQ(e->m_curve.m_knots.size(), 12u);
    }
    // Side 0 runs from corner 0 to corner 1, side 2 from corner 3 to corner 2.
    EXPECT_EQ(f.m_edges[0]->m_curve.m_controlPoints.vertices.front().GetPosition(),
              f.GetCorner(0)->m_point.GetPosition());
    // This curve runs against the walk around the face, whereas SidePoint starts side 2 at corner
    // 2.
    EXPECT_EQ(f.m_edges[2]->m_curve.m_controlPoints.vertices.front().GetPosition(),
              f.GetCorner(3)->m_point.GetPosition());
}

// Neighbouring patches of a refined cube (eight valence-3 corners) share their edge curves; the
// normals across the edges are continuous away from the corners and jump a little near them.
TEST(FacePatches, NeighbouringPatchesAgreeAlongEveryEdgeOfARefinedCube)
{
    cTestSubDSurface s;
    BuildRefinedCube(s, 3);
    ASSERT_TRUE(s.Update(1, false, false, false));
    double gap = 0.0, jumpNearCorner = 0.0, jumpElsewhere = 0.0;
    for (const cSubDEdge& e : s.GetEdges())
    {
        // Both face slots are dereferenced below, so an open edge must stop the test here.
        ASSERT_FALSE(e.IsBoundary());
        const cSubDFace& f0 = *e.m_face[0];
        const cSubDFace& f1 = *e.m_face[1];
        const int k0 = e.m_faceSlot[0], k1 = e.m_faceSlot[1];
        // Faces may walk the shared edge in opposite directions. Then t = 0.25 on one side is the
        // same place as 0.75 on the other, and comparing equal t would report a false gap.
        const bool same = f0.GetCorner(k0) == f1.GetCorner(k1);
        const bool extraordinary = e.m_vertex[0]->IsExtraordinary() || e.m_vertex[1]->IsExtraordinary();
        for (int i = 0; i <= 16; ++i)
        {
            const double t = i / 16.0;
            tVector3d n0, n1;
            gap = std::max(gap, (SidePoint(f0, k0, t, &n0) - SidePoint(f1, k1, same ? t : 1.0 - t, &n1)).Length());
            // Rounding can push the dot product of two unit normals just past 1, where acos gives
            // NaN. std::max would then keep the old value and the sample would be lost unnoticed.
            const double jump = std::acos(std::clamp(n0.Dot(n1), -1.0, 1.0));
            (extraordinary ? jumpNearCorner : jumpElsewhere) =
                std::max(extraordinary ? jumpNearCorner : jumpElsewhere, jump);
        }
    }
    EXPECT_LT(gap, 1e-9);
    // Continuous up to the rounding of acos near 1.
    EXPECT_LT(jumpElsewhere, 1e-6);
    EXPECT_LT(jumpNearCorner, 0.01);
    RecordProperty("normal_jump_at_extraordinary_deg", std::to_string(jumpNearCorner * 180.0 / std::numbers::pi));
    std::cout << "refined cube: largest edge gap " << gap << ", normal jump along edges at valence-3 vertices "
              << jumpNearCorner * 180.0 / std::numbers::pi << " deg, elsewhere " << jumpElsewhere << " rad\n";
    // The first ring at a valence-3 corner lies in the plane of its ring tangents.
    for (cSubDVertex& v : s.GetVertices())
    {
        if (v.GetEdgeCount() != 3)
            continue;
        const tVector3d normal = CrossProduct(v.m_tangentA, v.m_tangentB);
        // With parallel or zero tangents the normal would vanish and the plane checks below would
        // pass for any points.
        ASSERT_GT(normal.Length(), 1e-6);
        for (std::uint32_t i = 0; i < v.m_ringFaceCount; ++i)
        {
            const cPatchCornerView V = GetPatchCornerView(*v.m_ringFaces[i], v.m_ringCorners[i], false);
            EXPECT_NEAR((V(0, 1) - V(0, 0)).Dot(normal), 0.0, 1e-12);
            EXPECT_NEAR((V(1, 0) - V(0, 0)).Dot(normal), 0.0, 1e-12);
            EXPECT_LT((V(0, 0) - tVector3d(v.m_limitPoint.GetPosition())).Length(), 1e-6);
        }
    }
}

// Largest distance between the two patches of an interior edge along it, and the largest angle
// between their normals there.
double LargestEdgeGap(ST_CSubDSurface& s, double& normalJump)
{
    double gap = 0.0;
    normalJump = 0.0;
    for (const cSubDEdge& e : s.GetEdges())
    {
        // A boundary edge has just one patch, so there is nothing to compare it with.
        if (e.IsBoundary())
            continue;
        const int k0 = e.m_faceSlot[0], k1 = e.m_faceSlot[1];
        const bool same = e.m_face[0]->GetCorner(k0) == e.m_face[1]->GetCorner(k1);
        for (int i = 0; i <= 8; ++i)
        {
            tVector3d n0, n1;
            gap = std::max(gap, (SidePoint(*e.m_face[0], k0, i / 8.0, &n0) -
                                 SidePoint(*e.m_face[1], k1, same ? i / 8.0 : 1.0 - i / 8.0, &n1))
                                    .Length());
            normalJump = std::max(normalJump, std::acos(std::clamp(n0.Dot(n1), -1.0, 1.0)));
        }
    }
    return gap;
}

TEST(FacePatches, SharedEdgesAgreeAroundExtraordinaryAndBoundaryVertices)
{
    struct stCase
    {
        const char* name;
        void (*build)(ST_CSubDSurface&);
        // The largest normal jump across a shared edge, degrees: the patches meet smoothly where
        // the cage is regular and nearly so around extraordinary and boundary vertices.
        double maxJump;
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointers
    // in stCase.
    const stCase cases[] = {
        {"valence 5", [](ST_CSubDSurface& s) { BuildFan(s, 5, true); }, 0.05},
        {"valence 6", [](ST_CSubDSurface& s) { BuildFan(s, 6, true); }, 0.05},
        {"boundary with 3 faces", [](ST_CSubDSurface& s) { BuildFan(s, 3, false); }, 0.1},
        {"boundary with 5 faces", [](ST_CSubDSurface& s) { BuildFan(s, 5, false); }, 0.5},
        {"torus", [](ST_CSubDSurface& s) { BuildTorus(s, 7, 5); }, 1e-4},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cTestSubDSurface s;
        c.build(s);
        int i = 0;
        // Adds a repeatable offset of at most 0.2 to each height, so the patches are tested on an
        // uneven cage while the torus keeps its overall shape.
        for (cSubDVertex& v : s.GetVertices())
            v.m_point.z += 0.2f * float(std::sin(1.7 * ++i));
        ASSERT_TRUE(s.Update(1, true, false, false));
        double jump = 0.0;
        EXPECT_LT(LargestEdgeGap(s, jump), 1e-9);
        EXPECT_LT(jump * 180.0 / std::numbers::pi, c.maxJump);
        // Every patch corner is its vertex's limit point.
        for (cSubDFace& f : s.GetFaces())
            for (int k = 0; k < 4; ++k)
                EXPECT_LT((SidePoint(f, k, 0.0) - tVector3d(f.GetCorner(k)->m_limitPoint.GetPosition())).Length(),
                          1e-6);
    }
}

TEST(FacePatches, CornerNormalsOfADegenerateCornerAreZero)
{
    cTestSubDSurface s;
    const std::vector<cSubDVertex*> v = BuildGrid(s, 1, 1);
    s.Update(1, true, false, false);
    // Corners counter-clockwise from +z: the cage normal points to -z.
    EXPECT_NEAR(v[0]->m_point.nz, -1.0f, 1e-6f);
    EXPECT_NEAR(v[0]->m_limitPoint.nz, -1.0f, 1e-6f);
    cSubDFace& f = *s.GetFaces().begin();
    // Corners 0 and 1 now coincide, so the side between them has no length and the cross product
    // at corner 0 is zero.
    v[1]->m_point.SetPosition(v[0]->m_point.GetPosition());
    // Normals left by the update would otherwise mix with what is accumulated next.
    for (cSubDVertex& x : s.GetVertices())
        x.m_point.SetNormal(tVector3f());
    f.AddCornerNormals();
    // The exact comparison also rejects NaN, which dividing by the zero length would produce.
    EXPECT_EQ(v[0]->m_point.GetNormal(), tVector3f());
}
} // namespace
