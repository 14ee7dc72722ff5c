// The point evaluator's tree against brute force, its build options and its thread protocol.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "scene/cmeshobject.h"
#include "scene/crcobject.h"
#include "tests/support/meshbuilders.h"

namespace
{
double BruteForce(cMesh& mesh, const tVector3f& p, bool skipHidden)
{
    double best = FLT_MAX;
    double signedBest = FLT_MAX;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (skipHidden && t.IsHidden())
            continue;
        std::uint8_t region = 0;
        tVector3d q;
        const double d =
            PointToTriangleComparator::Distance(p, t.corners[0]->GetPosition(), t.corners[1]->GetPosition(),
                                                t.corners[2]->GetPosition(), t.normal, FLT_MAX, region, q);
        if (std::fabs(d) < best)
        {
            best = std::fabs(d);
            signedBest = d;
        }
    }
    return signedBest;
}

class PointEvaluatorTest : public ::testing::Test
{
protected:
    void SetUp() override { meshtest::BuildBumpySphere(mesh, 120, 240); }
    cMesh mesh;
    cPointEvaluator evaluator{L"PointEvaluator", nullptr};
};
} // namespace

TEST_F(PointEvaluatorTest, SignedDistancesAgreeWithBruteForce)
{
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    ASSERT_TRUE(evaluator.IsReady());
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-14.0f, 14.0f);
    int inside = 0, outside = 0;
    for (int i = 0; i < 600; ++i)
    {
        const tVector3f p(coordinate(random), coordinate(random), coordinate(random));
        const stClosestPoint hit = evaluator.FindClosest(p);
        ASSERT_NE(hit.triangle, nullptr);
        const double expected = BruteForce(mesh, p, false);
        // The plane rejection works in float, so a face nearer by less than float resolution at
        // this range (about 5e-7) may lose to its neighbour.
        ASSERT_NEAR(hit.distance, expected, 2e-6) << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR((tVector3d(p) - hit.point).Length(), std::fabs(hit.distance), 1e-9);
        (hit.distance < 0 ? inside : outside)++;
    }
    EXPECT_GT(inside, 50); // points inside the closed sphere lie behind its outward faces
    EXPECT_GT(outside, 50);
}

// A flat grid of unit squares is full of ties: points over vertices and edges are equally near to
// up to six faces, and points beyond the border to a whole row of them. The search visits the
// nearer cells first and prunes by true distance, so every kind must still find the brute-force
// distance, and the batch query must answer exactly what the single one does.
TEST(PointEvaluatorTies, GridPointsAgreeWithBruteForceAndTheBatchQuery)
{
    cMesh grid;
    meshtest::BuildWeldedGrid(grid, 40);
    grid.FinishMesh(false);
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.Evaluate(grid, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    struct stKind
    {
        const char* what;
        float dx, dy, height;
    };
    const stKind kinds[] = {
        {"over a vertex", 0.0f, 0.0f, 0.25f}, {"under a vertex", 0.0f, 0.0f, -0.25f},
        {"over an edge", 0.5f, 0.0f, 0.125f}, {"over a diagonal", 0.5f, 0.5f, 0.5f},
        {"on the surface", 0.5f, 0.0f, 0.0f}, {"far above", 0.0f, 0.0f, 30.0f},
    };
    std::vector<tVector3f> points;
    for (const stKind& kind : kinds)
        for (int j = 0; j < 40; j += 3)
            for (int i = 0; i < 40; i += 3)
                points.emplace_back(float(i) + kind.dx, float(j) + kind.dy, kind.height);
    // Beyond the border: the nearest features are the boundary edges and corners.
    for (int k = -2; k <= 42; ++k)
        for (const tVector3f p : {tVector3f(float(k), -1.5f, 0.5f), tVector3f(41.0f, float(k), -0.5f)})
            points.push_back(p);
    std::vector<double> batch(points.size());
    evaluator.ComputeSignedDistances(points, batch);
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const tVector3f& p = points[i];
        const stClosestPoint hit = evaluator.FindClosest(p);
        ASSERT_NE(hit.triangle, nullptr) << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR(std::fabs(hit.distance), std::fabs(BruteForce(grid, p, false)), 1e-6)
            << p.x << " " << p.y << " " << p.z;
        EXPECT_EQ(batch[i], hit.distance) << p.x << " " << p.y << " " << p.z;
    }
}

// Face boxes are tested in float, squares and all, against a reach widened for that rounding: at
// every scale of the mesh and from its surface out to where the squared distances leave the float
// range, the tree must find the face brute force finds.
TEST(PointEvaluatorScales, TinyLargeAndFarPointsAgreeWithBruteForce)
{
    struct stScale
    {
        const char* what;
        float scale;
        float spread; // how far out the points go, in radii
    };
    const stScale scales[] = {
        {"squares below the normal floats", 1e-21f, 2.0f},
        {"unit", 1.0f, 2.0f},
        {"large", 1e7f, 2.0f},
        {"squares near the float limit", 1.0f, 1.5e17f},
        {"squares beyond the float range", 1.0f, 1e20f},
    };
    for (const stScale& c : scales)
    {
        cMesh mesh;
        meshtest::BuildBumpySphere(mesh, 20, 40);
        mesh.Scale(c.scale);
        cPointEvaluator evaluator(L"PointEvaluator", nullptr);
        evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
        std::mt19937 random(5);
        std::uniform_real_distribution<float> coordinate(-10.0f * c.spread, 10.0f * c.spread);
        for (int i = 0; i < 60; ++i)
        {
            const tVector3f p(coordinate(random) * c.scale, coordinate(random) * c.scale, coordinate(random) * c.scale);
            const double expected = BruteForce(mesh, p, false);
            const stClosestPoint hit = evaluator.FindClosest(p);
            ASSERT_NE(hit.triangle, nullptr) << c.what;
            // Far out every face is about equally near, and of equally near faces on either side
            // the tree may meet another first than brute force does: the sizes are compared.
            EXPECT_NEAR(std::fabs(hit.distance), std::fabs(expected), 2e-7 * (10.0 * c.scale + std::fabs(expected)))
                << c.what << ": " << p.x << " " << p.y << " " << p.z;
        }
    }
}

// A hint only bounds the search from the start: whatever face it is (the previous point's answer,
// a far one, a hidden one under skip-hidden, or a record that is not in the tree and lies nearer
// than any face of it) the answer is the one the search gives without it.
TEST_F(PointEvaluatorTest, HintsNeverChangeTheAnswer)
{
    for (unsigned i = 0; i < mesh.GetTriangleCount(); i += 3)
        mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
    evaluator.GetTree().GetOctree().SetSkipHidden(true);
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    const cMeshSearchTree& tree = evaluator.GetTree();
    const std::vector<cMeshSearchTree::cInspectionFace>& faces = evaluator.GetTree().GetFaces();
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coordinate(-12.0f, 12.0f);
    const cMeshSearchTree::cInspectionFace* previous = nullptr;
    for (int i = 0; i < 300; ++i)
    {
        const tVector3f p(coordinate(random), coordinate(random), coordinate(random));
        cMeshSearchTree::cInspectionFace foreign = faces[1];
        foreign.corners[0] = p;
        foreign.corners[1] = p + tVector3f(1e-3f, 0, 0);
        foreign.corners[2] = p + tVector3f(0, 1e-3f, 0);
        double distance = FLT_MAX;
        std::uint8_t region = 0;
        tVector3d closest;
        const auto* expected = tree.FindClosest(p, distance, region, closest);
        ASSERT_NE(expected, nullptr);
        EXPECT_FALSE((*expected)->triangle->IsHidden());
        const cMeshSearchTree::cInspectionFace* hints[] = {previous, &faces[0], &faces[1], &foreign};
        for (const cMeshSearchTree::cInspectionFace* hint : hints)
        {
            double hinted = FLT_MAX;
            std::uint8_t hintedRegion = 0;
            tVector3d hintedClosest;
            EXPECT_EQ(tree.FindClosest(p, hinted, hintedRegion, hintedClosest, nullptr, hint), expected);
            EXPECT_EQ(hinted, distance);
            EXPECT_EQ(hintedRegion, region);
            EXPECT_EQ(hintedClosest, closest);
        }
        previous = *expected;
    }
}

TEST_F(PointEvaluatorTest, SearchRadiusLimitsTheAnswer)
{
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    const tVector3f far(30, 0, 0);
    EXPECT_EQ(evaluator.FindClosest(far, 5.0).triangle, nullptr);
    EXPECT_NE(evaluator.FindClosest(far, 25.0).triangle, nullptr);
}

TEST_F(PointEvaluatorTest, EmptyMeshAndAllHiddenLeaveTheTreeEmpty)
{
    cMesh empty;
    evaluator.Evaluate(empty, cPointEvaluator::DefaultCellSize, false, 10);
    EXPECT_FALSE(evaluator.GetTree().GetOctree().HasRoot());
    EXPECT_EQ(evaluator.FindClosest(tVector3f(0, 0, 0)).triangle, nullptr);

    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, true, 10);
    EXPECT_FALSE(evaluator.GetTree().GetOctree().HasRoot());
    EXPECT_TRUE(evaluator.GetTree().GetFaces().empty());
}

TEST_F(PointEvaluatorTest, HiddenTrianglesOnlyVisibleAndSkipHidden)
{
    // Hide the upper half: with onlyVisible those faces get no record; with skip-hidden they have
    // records but are never answered while hidden.
    unsigned hidden = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        cMeshTriangle& t = *mesh.GetTriangle(i);
        if (t.corners[0]->z > 0 && t.corners[1]->z > 0 && t.corners[2]->z > 0)
        {
            t.flags |= cMeshTriangle::FlagHidden;
            ++hidden;
        }
    }
    const tVector3f top(0, 0, 12);
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, true, 10);
    EXPECT_EQ(evaluator.GetTree().GetFaces().size(), mesh.GetTriangleCount() - hidden);
    EXPECT_LE(evaluator.GetTree().GetOctree().GetBox().max.z, 10.6f);
    EXPECT_NEAR(evaluator.FindClosest(top).distance, BruteForce(mesh, top, true), 2e-6);

    evaluator.GetTree().GetOctree().SetSkipHidden(true);
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, 10);
    EXPECT_EQ(evaluator.GetTree().GetFaces().size(), mesh.GetTriangleCount());
    EXPECT_FALSE(evaluator.FindClosest(top).triangle->IsHidden());
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->flags &= static_cast<std::uint8_t>(~cMeshTriangle::FlagHidden);
    EXPECT_NEAR(evaluator.FindClosest(top).distance, BruteForce(mesh, top, false), 2e-6);
}

TEST_F(PointEvaluatorTest, StopBeforeBuildKeepsFacesButFillsNoCell)
{
    evaluator.GetTree().RequestStop();
    evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, 10);
    ASSERT_TRUE(evaluator.GetTree().GetOctree().HasRoot());
    EXPECT_EQ(evaluator.GetTree().GetFaces().size(), mesh.GetTriangleCount());
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_TRUE(evaluator.GetTree().GetOctree().GetRootChild(i)->bucket.empty());
    EXPECT_EQ(evaluator.FindClosest(tVector3f(0, 0, 0)).triangle, nullptr);
}

TEST_F(PointEvaluatorTest, BackgroundBuildAnswersLikeAForegroundBuild)
{
    evaluator.StartBackgroundBuild(mesh, nullptr);
    evaluator.StopBackgroundBuild(); // waits for the worker; a stopped build still ends ready
    EXPECT_TRUE(evaluator.IsReady());
    evaluator.StartBackgroundBuild(mesh, nullptr);
    while (!evaluator.IsReady())
        std::this_thread::yield();
    EXPECT_EQ(evaluator.GetTree().GetOctree().GetMaximumDepth(), cPointEvaluator::BackgroundMaximumDepth);
    EXPECT_TRUE(evaluator.GetTree().GetOctree().IsSkipHidden());
    const tVector3f p(1, 2, 3);
    EXPECT_NEAR(evaluator.FindClosest(p).distance, BruteForce(mesh, p, false), 2e-6);
}

// Repeated start, stop, restart and destruction of background builds, racing a foreground build;
// run it under ThreadSanitizer too.
TEST(PointEvaluatorThreads, RepeatedStartStopAndDestroy)
{
    cMesh mesh;
    meshtest::BuildBumpySphere(mesh, 60, 120);
    for (int round = 0; round < 30; ++round)
    {
        auto evaluator = std::make_unique<cPointEvaluator>(L"PointEvaluator", nullptr);
        evaluator->StartBackgroundBuild(mesh, nullptr);
        if (round % 3 == 0)
            evaluator->StartBackgroundBuild(mesh, nullptr); // stops and replaces the first build
        if (round % 3 == 1)
            evaluator->Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, 10);
        if (round % 2 == 0)
            evaluator->StopBackgroundBuild();
        evaluator.reset(); // destruction waits for the worker
    }
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.StartBackgroundBuild(mesh, nullptr);
    evaluator.StopBackgroundBuild();
    evaluator.GetTree().ClearStop();
    evaluator.StartBackgroundBuild(mesh, nullptr);
    evaluator.StopBackgroundBuild();
    EXPECT_TRUE(evaluator.IsReady());
}

// The one way to a scene object's evaluator: made once, held by the object alone, and whatever is
// already attached under the key comes back as it is.
TEST(PointEvaluatorAttachment, GetOrAttachMakesOneCountedEvaluatorThatTheObjectOwns)
{
    struct cForeignProperty : IAttachedProperty
    {
        using IAttachedProperty::IAttachedProperty;
    };
    const wchar_t* key = cPointEvaluator::GetPropertyName();
    EXPECT_STREQ(key, L"PointEvaluator");
    {
        cMeshObject object(2);
        IAttachedProperty* first = cPointEvaluator::GetOrAttach(object, key);
        auto* evaluator = dynamic_cast<cRCObject<cPointEvaluator>*>(first);
        ASSERT_NE(evaluator, nullptr);
        EXPECT_EQ(evaluator->GetReferenceCount(), 1u);
        EXPECT_EQ(evaluator->GetOwner(), &object);
        EXPECT_EQ(cPointEvaluator::GetOrAttach(object, key), first);
        EXPECT_EQ(evaluator->FindClosest(tVector3f(0, 0, 0)).triangle, nullptr) << "no tree until it is built";
    }
    cMeshObject object(2);
    auto* foreign = new cRCObject<cForeignProperty>(key, &object);
    foreign->AddRef();
    object.AddProperty(foreign, true);
    foreign->Release();
    EXPECT_EQ(cPointEvaluator::GetOrAttach(object, key), foreign);
}
