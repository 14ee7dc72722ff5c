// The scan point under a pixel, through the evaluators' trees and triangle by triangle.
#include <gtest/gtest.h>

#include <cfloat>
#include <random>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/selection/meshraypick.h"
#include "pagegeometry/sketch3d/scanpick.h"
#include "tests/support/meshbuilders.h"

namespace
{
// A view from +z down onto the xy plane (view y runs against world y, view z into the screen).
tMatrix34d FrontView()
{
    tMatrix34d view;
    view.At(1, 1) = -1.0;
    view.At(2, 2) = -1.0;
    view.SetTranslation(tVector3d(400.0, 300.0, 0.0));
    return view;
}

tMatrix34d PickAt(double x, double y) { return BuildScanPickTransform(FrontView(), tVector3d(x, y, 0.5)); }

// A grid of 10 x 10 squares of 1 cm at height z, facing +z, with its search tree.
struct stGridScan
{
    explicit stGridScan(float z)
    {
        meshtest::BuildWeldedGrid(mesh, 10);
        mesh.Scale(0.01f);
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            mesh.GetVertex(i)->z = z;
        mesh.FinishMesh(true);
        evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    }
    cMesh mesh;
    cPointEvaluator evaluator{L"PointEvaluator", nullptr};
};

std::vector<stScanPickMesh> Targets(std::initializer_list<stGridScan*> scans, bool throughTrees)
{
    std::vector<stScanPickMesh> targets;
    for (stGridScan* scan : scans)
        targets.push_back({&scan->mesh, throughTrees ? &scan->evaluator : nullptr});
    return targets;
}
} // namespace

TEST(ScanPicking, TreeAndTriangleByTriangleFindTheSamePointNearestTheViewer)
{
    cMesh sphere;
    meshtest::BuildBumpySphere(sphere, 60, 120, 0.05);
    sphere.FinishMesh(true);
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.Evaluate(sphere, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(-0.045, 0.045);
    for (int i = 0; i < 200; ++i)
    {
        const double x = coordinate(random), y = coordinate(random);
        cMeshTriangle* throughTree = nullptr;
        cMeshTriangle* oneByOne = nullptr;
        const tVertex<float> a = PickOnScanMeshes({{&sphere, &evaluator}}, PickAt(x, y), &throughTree);
        const tVertex<float> b = PickOnScanMeshes({{&sphere, nullptr}}, PickAt(x, y), &oneByOne);
        if (x * x + y * y > 0.04 * 0.04 && !throughTree)
            continue; // near the bumpy outline
        ASSERT_NE(throughTree, nullptr) << x << " " << y;
        EXPECT_EQ(throughTree, oneByOne);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
        EXPECT_GT(a.z, 0.0f); // the upper half, which faces the viewer
        EXPECT_NEAR(a.x, x, 1e-6);
        EXPECT_EQ(a.flags & tVertex<float>::FlagInvalid, 0u);
        EXPECT_EQ(a.nz, throughTree->normal.z);
    }
}

TEST(ScanPicking, NearerScanWinsUnlessItsTriangleIsHiddenAndAMissIsMarked)
{
    stGridScan back(0.0f), front(0.02f);
    for (bool throughTrees : {true, false})
    {
        SCOPED_TRACE(throughTrees);
        cMeshTriangle* triangle = nullptr;
        tVertex<float> hit = PickOnScanMeshes(Targets({&back, &front}, throughTrees), PickAt(0.043, 0.057), &triangle);
        EXPECT_FLOAT_EQ(hit.z, 0.02f);
        ASSERT_NE(triangle, nullptr);

        triangle->flags |= cMeshTriangle::FlagHidden;
        cMeshTriangle* behind = nullptr;
        hit = PickOnScanMeshes(Targets({&front, &back}, throughTrees), PickAt(0.043, 0.057), &behind);
        EXPECT_FLOAT_EQ(hit.z, 0.0f);
        EXPECT_NEAR(hit.y, 0.057, 1e-6);
        triangle->flags = static_cast<std::uint8_t>(triangle->flags & ~cMeshTriangle::FlagHidden);

        cMeshTriangle* untouched = triangle;
        hit = PickOnScanMeshes(Targets({&back, &front}, throughTrees), PickAt(0.2, 0.05), &untouched);
        EXPECT_EQ(hit.x, FLT_MAX);
        EXPECT_NE(hit.flags & tVertex<float>::FlagInvalid, 0u);
        EXPECT_EQ(untouched, triangle);
    }
}

// Seen from below, the grids face away: triangle by triangle they are passed.
TEST(ScanPicking, TrianglesFacingAwayArePassedTriangleByTriangle)
{
    stGridScan grid(0.0f);
    tMatrix34d fromBelow;
    fromBelow.SetTranslation(tVector3d(400.0, 300.0, 0.0));
    const tMatrix34d pick = BuildScanPickTransform(fromBelow, tVector3d(0.05, 0.05, -0.5));
    EXPECT_EQ(PickOnScanMeshes(Targets({&grid}, false), pick, nullptr).x, FLT_MAX);
}

// The 3D sketch's pick and the selection's front triangle pick take the same triangle for the same
// ray, rays through the grid's shared edges and corners included (the ray test decides the ties).
TEST(ScanPicking, SketchAndSelectionPicksTakeTheSameTriangleOnEdgesAndCorners)
{
    stGridScan scan(0.002f);
    const tMatrix34d identity;
    int hits = 0;
    for (int i = -2; i <= 22; ++i)
        for (int j = -2; j <= 22; ++j)
        {
            const double x = 0.0025 * i, y = 0.0025 * j;
            cMeshTriangle* sketch = nullptr;
            PickOnScanMeshes(Targets({&scan}, false), PickAt(x, y), &sketch);
            tMatrix34d frame = PickAt(x, y);
            frame.SetTranslation(frame.GetTranslation() * 1000.0);
            double bestDepth = -FLT_MAX;
            const cMeshTriangle* selection = PickFrontTriangle(scan.mesh, identity, frame, bestDepth, {});
            EXPECT_EQ(selection, sketch) << x << " " << y;
            hits += sketch != nullptr;
        }
    EXPECT_GT(hits, 400);
}
