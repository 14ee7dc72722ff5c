#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>

#include "meshfixtures.h"
#include "polylines/cmeshplanesection.h"
#include "polylines/geometryutilities.h"
#include "polylines/meshregionmarks.h"
#include "polylines/polylineoperations.h"

namespace
{
// The plane through origin with the given normal.
tMatrix34d Plane(const tVector3d& origin, const tVector3d& normal)
{
    tMatrix34d frame;
    tVector3d n = normal;
    n.Normalize();
    BuildLocalFrame(frame, origin, n, tVector3d(0, 1, 0));
    return frame;
}

tSectionPolylineCollection Cut(cMesh& mesh, const tMatrix34d& frame, bool parallel = true, std::uint8_t mask = 0,
                               float umin = -FLT_MAX, float umax = FLT_MAX)
{
    cMeshPlaneSection section;
    tSectionPolylineCollection out;
    section.Compute(parallel, &mesh, frame, &out, mask, 1e-5f, 0.0, umin, umax, -FLT_MAX, FLT_MAX);
    return out;
}

// Signed area of a closed polyline in its frame's plane coordinates.
double SignedArea(const tFramePolyline<tVertex<float>>& p)
{
    double area = 0.0;
    for (std::uint32_t i = 0; i + 1 < p.GetCount(); ++i)
    {
        const tVertex<float> a = GetLocalVertex(p, i), b = GetLocalVertex(p, i + 1);
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    return area / 2;
}

struct stPlaneCase
{
    const char* name;
    tVector3d origin;
    tVector3d normal;
    double length;
    double area; // signed, seen from the side the normal points to
};

// Test names carry the case; the parameter prints as its name too.
void PrintTo(const stPlaneCase& c, std::ostream* os) { *os << c.name; }

class CubeSections : public ::testing::TestWithParam<stPlaneCase>
{
};

// Planes through faces, along edges, through vertices and across the diagonal: always one closed
// loop, counter-clockwise seen from the normal's side, points on the plane, frame set.
TEST_P(CubeSections, GiveOneClosedOutline)
{
    const stPlaneCase& c = GetParam();
    auto cube = MakeCube();
    const tMatrix34d frame = Plane(c.origin, c.normal);
    const tSectionPolylineCollection out = Cut(*cube, frame);
    ASSERT_EQ(out.GetSize(), 1u);
    const auto& p = out[0];
    EXPECT_TRUE(IsClosed(p, 1e-5));
    EXPECT_NEAR(GetLength(p), c.length, 1e-5);
    EXPECT_NEAR(SignedArea(p), c.area, 1e-5);
    EXPECT_EQ(p.frameSet, 1);
    for (std::uint32_t i = 0; i < p.GetCount(); ++i)
        EXPECT_NEAR(GetLocalVertex(p, i).z, 0.0, 1e-5);
    // No point repeats but the closing one.
    for (std::uint32_t i = 0; i + 1 < p.GetCount(); ++i)
        for (std::uint32_t j = i + 1; j + 1 < p.GetCount(); ++j)
            EXPECT_GT(tVertex<float>::DistanceSquared(p.vertices[i], p.vertices[j]), 1e-10);
}

const double kRoot2 = std::sqrt(2.0);
const double kRoot3 = std::sqrt(3.0);

INSTANTIATE_TEST_SUITE_P(
    Planes, CubeSections,
    ::testing::Values(stPlaneCase{"middle", {0.5, 0.5, 0.5}, {0, 0, 1}, 4.0, 1.0},
                      stPlaneCase{"bottomFace", {0, 0, 0}, {0, 0, 1}, 4.0, 1.0},
                      stPlaneCase{"topFace", {0, 0, 1}, {0, 0, 1}, 4.0, 1.0},
                      stPlaneCase{"topFaceFromAbove", {0, 0, 1}, {0, 0, -1}, 4.0, 1.0},
                      stPlaneCase{"tilted", {0.5, 0.5, 0.5}, {0, 1, 1}, 2 + 2 * kRoot2, kRoot2},
                      stPlaneCase{"throughTwoVerticalEdges", {1, 0, 0}, {1, 1, 0}, 2 + 2 * kRoot2, kRoot2},
                      stPlaneCase{"throughThreeCorners", {1, 0, 0}, {1, 1, 1}, 3 * kRoot2, kRoot3 / 2},
                      stPlaneCase{"hexagon", {0.5, 0.5, 0.5}, {1, 1, 1}, 3 * kRoot2, 3 * kRoot3 / 4}),
    [](const auto& info) { return info.param.name; });

TEST(MeshPlaneSection, PlanesMissingOrTouchingGiveNothing)
{
    auto cube = MakeCube();
    EXPECT_EQ(Cut(*cube, Plane({0, 0, 2}, {0, 0, 1})).GetSize(), 0u);
    // Touching one corner only.
    EXPECT_EQ(Cut(*cube, Plane({0, 0, 0}, {1, 1, 1})).GetSize(), 0u);
    cMesh empty;
    tSectionPolylineCollection out;
    tFramePolyline<tVertex<float>> kept;
    kept.AddPoint3f(tVector3f(0, 0, 0));
    kept.AddPoint3f(tVector3f(1, 0, 0));
    out.Add(tFramePolyline<tVertex<float>>());
    out.Add(kept);
    cMeshPlaneSection section;
    section.Compute(true, &empty, tMatrix34d(), &out, 0, 1e-5f, 0.0);
    ASSERT_EQ(out.GetSize(), 1u);
    EXPECT_EQ(out[0].GetCount(), 2u);
}

TEST(MeshPlaneSection, OpenGridGivesOpenPolylines)
{
    auto grid = MakeGrid(4);
    // Across the quads, through the vertex column x = 2, and along the row y = 1 of edges.
    for (const double x : {0.7, 2.0})
    {
        const tSectionPolylineCollection out = Cut(*grid, Plane({x, 0, 0}, {1, 0, 0}));
        ASSERT_EQ(out.GetSize(), 1u) << x;
        EXPECT_FALSE(IsClosed(out[0], 1e-5));
        EXPECT_NEAR(GetLength(out[0]), 4.0, 1e-5);
        EXPECT_NEAR(std::fabs(out[0].vertices.front().y - out[0].vertices.back().y), 4.0, 1e-6);
    }
    const tSectionPolylineCollection diagonal = Cut(*grid, Plane({0, 0, 0}, {1, -1, 0}));
    ASSERT_EQ(diagonal.GetSize(), 1u);
    EXPECT_NEAR(GetLength(diagonal[0]), 4 * std::sqrt(2.0), 1e-5);
    // A plane lying in the grid cuts nothing.
    EXPECT_EQ(Cut(*grid, Plane({0, 0, 0}, {0, 0, 1})).GetSize(), 0u);
}

TEST(MeshPlaneSection, HolesSplitAnOpenSection)
{
    // Holes in quads (1, 1) and (2, 1) cut the line y = 1.5 into two pieces.
    auto grid = MakeGrid(4, {{1, 1}, {2, 1}});
    const tSectionPolylineCollection out = Cut(*grid, Plane({0, 1.5, 0}, {0, 1, 0}));
    ASSERT_EQ(out.GetSize(), 2u);
    EXPECT_NEAR(GetLength(out[0]) + GetLength(out[1]), 2.0, 1e-5);
}

TEST(MeshPlaneSection, SphereSlicesAreCirclesSequentialEqualsParallel)
{
    auto sphere = MakeSphere(60, 90);
    for (const double h : {-0.7, 0.0, 0.33, 0.9})
    {
        const tMatrix34d frame = Plane({0, 0, h}, {0.2, 0.1, 1});
        const tSectionPolylineCollection a = Cut(*sphere, frame, false);
        const tSectionPolylineCollection b = Cut(*sphere, frame, true);
        ASSERT_EQ(a.GetSize(), 1u);
        ASSERT_EQ(b.GetSize(), 1u);
        EXPECT_TRUE(IsClosed(a[0], 1e-5));
        ASSERT_EQ(a[0].GetCount(), b[0].GetCount());
        for (std::uint32_t i = 0; i < a[0].GetCount(); ++i)
            EXPECT_EQ(tVertex<float>::DistanceSquared(a[0].vertices[i], b[0].vertices[i]), 0.0);
        const double d = h / std::sqrt(1.05);
        const double r = std::sqrt(1 - d * d);
        // Cut points lie on the chords of the sphere, a little inside it.
        for (const tVertex<float>& v : a[0].vertices)
            EXPECT_NEAR(std::hypot(v.x, v.y, v.z), 1.0, 2e-3);
        EXPECT_NEAR(GetLength(a[0]), 2 * std::numbers::pi * r, 0.01 * r);
        EXPECT_GT(SignedArea(a[0]), 0.0);
    }
}

TEST(MeshPlaneSection, TwoCubesGiveTwoLoopsAndTheSectionerIsReusable)
{
    auto cubes = MakeCube();
    auto second = MakeCube({3, 0, 0});
    cubes->Append(*second);
    cMeshPlaneSection section;
    for (int round = 0; round < 2; ++round)
    {
        tSectionPolylineCollection out;
        section.Compute(round == 0, cubes.get(), Plane({0, 0, 0.25}, {0, 0, 1}), &out, 0, 1e-5f, 0.0);
        ASSERT_EQ(out.GetSize(), 2u);
        EXPECT_TRUE(IsClosed(out[0], 1e-5));
        EXPECT_TRUE(IsClosed(out[1], 1e-5));
        EXPECT_TRUE(section.GetCutEdges().IsEmpty());
        EXPECT_EQ(section.GetCutPoints().GetVertexCount(), 0u);
        EXPECT_TRUE(section.GetLocalPoints().empty());
    }
}

TEST(MeshPlaneSection, HiddenAndUnmarkedTrianglesAreNotCut)
{
    auto grid = MakeGrid(2);
    // Hide the two triangles of quad (0, 0): the line y = 0.5 keeps only the part over x in [1, 2].
    SetTriangleEnabled(grid->GetTriangle(0), false);
    SetTriangleEnabled(grid->GetTriangle(1), false);
    tSectionPolylineCollection out = Cut(*grid, Plane({0, 0.5, 0}, {0, 1, 0}));
    ASSERT_EQ(out.GetSize(), 1u);
    EXPECT_NEAR(GetLength(out[0]), 1.0, 1e-5);
    // Hidden stays out under a mask too; unmarked ones are skipped with mask 4.
    grid->GetTriangle(0)->SetMark();
    EXPECT_EQ(Cut(*grid, Plane({0, 0.5, 0}, {0, 1, 0}), true, GetTriangleMarkMask()).GetSize(), 0u);
    grid->GetTriangle(2)->SetMark();
    grid->GetTriangle(3)->SetMark();
    out = Cut(*grid, Plane({0, 0.5, 0}, {0, 1, 0}), true, GetTriangleMarkMask());
    ASSERT_EQ(out.GetSize(), 1u);
    EXPECT_NEAR(GetLength(out[0]), 1.0, 1e-5);
}

TEST(MeshPlaneSection, WindowDropsWholeSegments)
{
    auto grid = MakeGrid(4);
    // Plane y = 0.5 whose u axis is world x. The line crosses the grid's edges at x = 0, 0.5, 1,
    // ..., 4; a triangle's segment is kept only when both its crossings lie in [0.5, 2.5].
    tMatrix34d frame;
    frame.SetAxes(tVector3d(1, 0, 0), tVector3d(0, 0, -1), tVector3d(0, 1, 0));
    frame.SetTranslation(0, 0.5, 0);
    const tSectionPolylineCollection out = Cut(*grid, frame, true, 0, 0.5f, 2.5f);
    ASSERT_EQ(out.GetSize(), 1u);
    for (const auto& v : out[0].vertices)
        EXPECT_TRUE(v.x >= 0.5f && v.x <= 2.5f) << v.x;
    EXPECT_NEAR(GetLength(out[0]), 2.0, 1e-5);
    // A window that holds only one end of every segment keeps none.
    EXPECT_EQ(Cut(*grid, frame, true, 0, 0.6f, 0.9f).GetSize(), 0u);
}

TEST(MeshPlaneSection, StaleIndexWordsAreSkippedNotRead)
{
    auto grid = MakeGrid(2);
    grid->GetVertex(0)->index = 1000000;
    const tSectionPolylineCollection out = Cut(*grid, Plane({0, 0.5, 0}, {0, 1, 0}));
    ASSERT_EQ(out.GetSize(), 1u);
    EXPECT_LT(GetLength(out[0]), 2.0);
}
} // namespace
