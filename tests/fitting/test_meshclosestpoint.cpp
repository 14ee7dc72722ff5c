// The closest-point queries in their float and double forms, over one mesh and over several, and
// picking through the same tree, against brute force.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/meshclosestpoint.h"
#include "appkernel/core/spatial/picktriangle.h"
#include "fitting/evaluation/closestpointonmeshes.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "tests/support/meshbuilders.h"

namespace
{
// The reference answer that the tree queries are held against; it keeps FLT_MAX and null when no
// triangle was considered.
struct stBrute
{
    double distance = FLT_MAX; // signed
    const cMeshTriangle* triangle = nullptr;
};

// Scans every triangle and keeps the one with the smallest absolute distance, storing that
// distance with its sign. The strict comparison keeps the first of equally near triangles.
stBrute BruteForce(cMesh& mesh, const tVector3f& p, bool skipHidden = false)
{
    stBrute best;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (skipHidden && t.IsHidden())
            continue;
        tVector3d q;
        // Passes FLT_MAX each time rather than the best so far, so no triangle's answer depends on
        // those before it.
        const double d = DistancePointToTriangle(tVector3d(p), t.corners[0]->GetPosition(), t.corners[1]->GetPosition(),
                                                 t.corners[2]->GetPosition(), t.normal, FLT_MAX, q);
        if (std::fabs(d) < std::fabs(best.distance))
            best = {d, &t};
    }
    return best;
}

// Fills the evaluator's tree from the mesh. Queries on an evaluator that has not been through this
// find nothing.
void Build(cPointEvaluator& evaluator, cMesh& mesh)
{
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
}
} // namespace

TEST(MeshClosestPoint, BothFormsAgreeWithBruteForceOnAMillionTriangles)
{
    cMesh mesh;
    meshtest::BuildBumpySphere(mesh, 708, 708);
    ASSERT_GT(mesh.GetTriangleCount(), 1000000u);
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    Build(evaluator, mesh);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-13.0f, 13.0f);
    for (int i = 0; i < 40; ++i)
    {
        const tVector3f p(coordinate(random), coordinate(random), coordinate(random));
        const stBrute expected = BruteForce(mesh, p);

        // The distance goes in as the search limit and comes out as the signed result, so it has
        // to be set before each query.
        double distance = FLT_MAX;
        std::uint8_t region = 99;
        tVector3d closest;
        tInspectionFaceSlot slot =
            FindClosestPointOnMesh(evaluator.GetTree().GetOctree(), p, distance, region, &closest);
        ASSERT_NE(slot, nullptr);
        // The plane rejection works in float: a face nearer by less than float resolution may lose.
        EXPECT_NEAR(distance, expected.distance, 2e-6) << p.x << " " << p.y << " " << p.z;
        // The closest point must lie at exactly the distance reported, whichever triangle won, so
        // this tolerance can be far tighter than the one above.
        EXPECT_NEAR((tVector3d(p) - closest).Length(), std::fabs(distance), 1e-9);

        double d2 = FLT_MAX;
        tVector3d closest2;
        // The double form must choose the same face and give the identical distance, not just a
        // near one.
        EXPECT_EQ(FindClosestPointOnMesh(evaluator.GetTree(), tVector3d(p), d2, closest2), slot);
        EXPECT_EQ(d2, distance);

        tVector3d closest3;
        // The query over several meshes answers without a sign, hence the fabs on the single-mesh
        // distance.
        EXPECT_EQ(FindClosestPointOnMeshes(tVector3d(p), {&evaluator}, FLT_MAX, closest3), std::fabs(distance));
        EXPECT_EQ(closest3.x, closest.x);
    }
}

TEST(MeshClosestPoint, RadiusAndUnbuiltTreesLeaveTheOutputsAlone)
{
    cMesh mesh;
    meshtest::BuildBumpySphere(mesh, 30, 60);
    cPointEvaluator unbuilt(L"PointEvaluator", nullptr), built(L"PointEvaluator", nullptr);
    Build(built, mesh);
    const tVector3f far(30, 0, 0);
    const tVector3d untouched(7, 7, 7);

    struct stCase
    {
        const char* what;
        const cPointEvaluator* evaluator;
        double radius;
        bool found;
    };
    // The three cases separate the reasons for an empty answer: no tree at all, and a tree whose
    // surface lies farther than 5 from the query point. The last shows that the same point is
    // answered once the limit is lifted.
    for (const stCase& c : {stCase{"never built", &unbuilt, FLT_MAX, false},
                            stCase{"radius too small", &built, 5.0, false}, stCase{"no limit", &built, FLT_MAX, true}})
    {
        double distance = c.radius;
        std::uint8_t region = 99;
        tVector3d closest = untouched;
        const bool found =
            FindClosestPointOnMesh(c.evaluator->GetTree().GetOctree(), far, distance, region, &closest) != nullptr;
        EXPECT_EQ(found, c.found) << c.what;
        if (!c.found)
        {
            EXPECT_EQ(distance, c.radius) << c.what;
            EXPECT_EQ(closest, untouched) << c.what;
            // The region is the exception among the outputs: it is reset to 0 even when nothing is
            // found.
            EXPECT_EQ(region, 0) << c.what;
        }
        tVector3d overMeshes = untouched;
        const double d = FindClosestPointOnMeshes(tVector3d(far), {c.evaluator}, c.radius, overMeshes);
        // Here a miss is reported as FLT_MAX whatever the radius was, while the single-mesh form
        // leaves the radius in its distance.
        EXPECT_EQ(d == FLT_MAX, !c.found) << c.what;
        EXPECT_EQ(overMeshes == untouched, !c.found) << c.what;
    }
}

TEST(MeshClosestPoint, SeveralMeshesAnswerTheAbsoluteDistanceAndKeepTheFirstOnTies)
{
    // Two identical grids: inner points lie behind neither, but the query below both lies behind
    // their upward faces.
    cMesh first, second;
    meshtest::BuildWeldedGrid(first, 8);
    meshtest::BuildWeldedGrid(second, 8);
    for (cMesh* mesh : {&first, &second})
        mesh->FinishMesh(true);
    cPointEvaluator a(L"PointEvaluator", nullptr), b(L"PointEvaluator", nullptr), none(L"PointEvaluator", nullptr);
    Build(a, first);
    Build(b, second);
    const tVector3d below(3.5, 4.25, -0.5);

    double signedDistance = FLT_MAX;
    tVector3d point;
    ASSERT_NE(FindClosestPointOnMesh(a.GetTree(), below, signedDistance, point), nullptr);
    EXPECT_NEAR(signedDistance, -0.5, 1e-7);

    tVector3d closest;
    // The unbuilt evaluator comes first and must be passed over without ending the search. The
    // other two tie at 0.5, within the radius of 1.
    EXPECT_NEAR(FindClosestPointOnMeshes(below, {&none, &b, &a}, 1.0, closest), 0.5, 1e-7);
    tVector3d expected;
    // Although its result is not used, this is also the search limit and must start at FLT_MAX.
    double ignored = FLT_MAX;
    const tInspectionFaceSlot fromB = FindClosestPointOnMesh(b.GetTree(), below, ignored, expected);
    EXPECT_EQ(closest, expected);
    EXPECT_NE(fromB, nullptr);
}

TEST(MeshClosestPoint, SkipHiddenAnswersTheNearestVisibleTriangle)
{
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, 6);
    mesh.FinishMesh(true);
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.GetTree().GetOctree().SetSkipHidden(true);
    Build(evaluator, mesh);
    const tVector3f onTriangle(2.3f, 2.2f, 0.0f);
    const stBrute nearest = BruteForce(mesh, onTriangle);
    ASSERT_NEAR(nearest.distance, 0.0, 1e-9);
    // The triangle is hidden after the tree was built, so the query has to read the flag as it
    // searches. The cast only undoes the const of stBrute's pointer; the mesh itself is not const.
    const_cast<cMeshTriangle*>(nearest.triangle)->flags |= cMeshTriangle::FlagHidden;

    double distance = FLT_MAX;
    std::uint8_t region = 0;
    tInspectionFaceSlot slot = FindClosestPointOnMesh(evaluator.GetTree().GetOctree(), onTriangle, distance, region);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE((*slot)->triangle, nearest.triangle);
    EXPECT_FALSE((*slot)->triangle->IsHidden());
    // The second scan leaves out the hidden triangle, giving the distance to the nearest one still
    // visible.
    EXPECT_NEAR(distance, BruteForce(mesh, onTriangle, true).distance, 1e-9);
}

namespace
{
// A pick straight down the world's -z: the pick frame's z is the depth, so the deepest hit is the
// highest one. Coordinates are scaled by 1000 as the picking expects.
tMatrix34d PickDownAt(double x, double y)
{
    tMatrix34d pick;
    // Moves the scaled point (x, y) onto the pick frame's z axis, which is the ray: for x = 1.3
    // the shift is -1300.
    pick.SetTranslation(tVector3d(-x * 1000.0, -y * 1000.0, 0.0));
    return pick;
}

// The highest z of a visible triangle over (x, y), by brute force; -FLT_MAX when none.
double HighestOver(cMesh& mesh, double x, double y, const cMeshTriangle** which)
{
    double best = -FLT_MAX;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (t.IsHidden())
            continue;
        const tVector3f& a = t.corners[0]->GetPosition();
        const tVector3f& b = t.corners[1]->GetPosition();
        const tVector3f& c = t.corners[2]->GetPosition();
        // Twice the signed area of the triangle seen from above. It is near zero for an upright
        // triangle, which has no single height over (x, y) and would make the divisions below blow
        // up.
        const double det = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        if (std::fabs(det) < 1e-12)
            continue;
        // u and v are the weights of corners b and c, and a has the rest, 1 - u - v. With a = (0,
        // 0), b = (2, 0), c = (0, 2) and the point (1, 0.5), det is 4, u is 0.5 and v is 0.25.
        const double u = ((c.y - a.y) * (x - a.x) - (y - a.y) * (c.x - a.x)) / det;
        const double v = ((y - a.y) * (b.x - a.x) - (b.y - a.y) * (x - a.x)) / det;
        // Points on an edge or corner have a weight of exactly 0 or a sum of exactly 1 and still
        // count as covered.
        if (u < 0 || v < 0 || u + v > 1)
            continue;
        const double z = a.z + u * (double(b.z) - a.z) + v * (double(c.z) - a.z);
        if (z > best)
        {
            best = z;
            *which = &t;
        }
    }
    return best;
}
} // namespace

TEST(MeshPicking, FindsTheDeepestVisibleTriangleAlongTheRay)
{
    // A bumpy sphere: every vertical ray inside its outline meets it twice; the top is deepest.
    cMesh mesh;
    meshtest::BuildBumpySphere(mesh, 60, 120);
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    Build(evaluator, mesh);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-8.0, 8.0);
    for (int i = 0; i < 80; ++i)
    {
        const double x = coordinate(random), y = coordinate(random);
        if (x * x + y * y > 64.0)
            continue; // outside the sphere's outline
        const cMeshTriangle* expected = nullptr;
        const double top = HighestOver(mesh, x, y, &expected);
        // The depth carries the best hit so far into the pick, so it starts below anything the
        // mesh can offer.
        double depth = -FLT_MAX;
        tVertex<float> hit;
        cMeshTriangle* triangle = nullptr;
        PickTriangleInBucketOcTree(evaluator.GetTree().GetOctree().GetRoot(), PickDownAt(x, y), &triangle, depth, hit);
        ASSERT_NE(triangle, nullptr) << x << " " << y;
        // The hit comes back in world axes but scaled by 1000, so it is divided before the
        // comparison with the mesh's own coordinates.
        EXPECT_NEAR(hit.z / 1000.0, top, 1e-5);
        EXPECT_NEAR(hit.x / 1000.0, x, 1e-5);
        // The hit carries the triangle's own normal, unchanged, so the comparison can be exact.
        EXPECT_EQ(hit.nz, triangle->normal.z);
        EXPECT_NEAR(depth, hit.z, 1e-3);
    }
}

TEST(MeshPicking, HiddenMissedAndShallowerHitsChangeNothing)
{
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, 4);
    mesh.FinishMesh(true);
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    Build(evaluator, mesh);
    const auto* root = evaluator.GetTree().GetOctree().GetRoot();

    // Off the grid: nothing.
    double depth = -FLT_MAX;
    tVertex<float> hit;
    // A marker value that shows whether a miss writes to the hit.
    hit.x = 42.0f;
    cMeshTriangle* triangle = nullptr;
    PickTriangleInBucketOcTree(root, PickDownAt(-1.0, 2.0), &triangle, depth, hit);
    EXPECT_EQ(depth, -FLT_MAX);
    EXPECT_EQ(hit.x, 42.0f);

    // A best depth already above the grid (an earlier mesh): equal or shallower hits do not win.
    depth = 0.0;
    // The grid lies at depth 0, equal to the best so far, and a hit must be strictly deeper to
    // replace it.
    PickTriangleInBucketOcTree(root, PickDownAt(1.3, 2.6), &triangle, depth, hit);
    EXPECT_EQ(triangle, nullptr);
    depth = -1.0;
    PickTriangleInBucketOcTree(root, PickDownAt(1.3, 2.6), &triangle, depth, hit);
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(depth, 0.0);

    // Hidden: the ray passes through.
    triangle->flags |= cMeshTriangle::FlagHidden;
    // The grid is a single layer, so with its triangle at this place hidden there is nothing
    // behind it to find.
    cMeshTriangle* again = nullptr;
    depth = -FLT_MAX;
    PickTriangleInBucketOcTree(root, PickDownAt(1.3, 2.6), &again, depth, hit);
    EXPECT_EQ(again, nullptr);

    // Seen edge-on (the ray along x in the grid's plane), no triangle is hit.
    tMatrix34d sideways;
    // The rows map world y - 2300 to pick x, world z to pick y and world x to depth, so the ray
    // runs along x at y = 2.3. Every grid corner has z = 0 and lands on pick y = 0, which flattens
    // each triangle to a line.
    const double rows[3][4] = {{0, 1, 0, -2300.0}, {0, 0, 1, 0}, {1, 0, 0, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            sideways.At(r, c) = rows[r][c];
    depth = -FLT_MAX;
    PickTriangleInBucketOcTree(root, sideways, &again, depth, hit);
    EXPECT_EQ(again, nullptr);
}

TEST(MeshClosestPoint, TrianglesWithoutAreaAnswerTheirSegmentOrPoint)
{
    // A triangle without area has no normal, so a zero vector is passed and the expected distances
    // are all positive.
    const tVector3f none(0, 0, 0);
    // The distances follow from the nearest point of the segment or corner. Past the end, (-3, 0,
    // 4) is sqrt(9 + 16) = 5 from the origin; for the single point, (1, 4, 5) differs from (1, 1,
    // 1) by 3 and 4, again 5. The second case puts the far corner in the middle of the order, so
    // the longest side is not v0 to v2.
    const struct
    {
        const char* name;
        tVector3f v0, v1, v2;
        tVector3d p;
        double distance;
        tVector3d closest;
    } cases[] = {
        {"collinear, beside the middle", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1.5, 2, 0}, 2, {1.5, 0, 0}},
        {"collinear, past an end", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {-3, 0, 4}, 5, {0, 0, 0}},
        {"one repeated corner", {0, 0, 0}, {0, 0, 0}, {0, 3, 0}, {0, 1, -2}, 2, {0, 1, 0}},
        {"all at one point", {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 4, 5}, 5, {1, 1, 1}},
    };
    for (const auto& c : cases)
    {
        // Starts away from every expected point, so a query that failed to write its answer would
        // be noticed.
        tVector3d closest(-7, -7, -7);
        const double d = DistancePointToTriangle(c.p, c.v0, c.v1, c.v2, none, FLT_MAX, closest);
        EXPECT_NEAR(d, c.distance, 1e-6) << c.name;
        EXPECT_NEAR((closest - c.closest).Length(), 0, 1e-6) << c.name;
    }
}
