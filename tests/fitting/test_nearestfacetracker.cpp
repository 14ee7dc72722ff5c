// The nearest reference face of points moved pose after pose: small steps, jumps away and back,
// points far off and on the reference's own vertices (where faces tie), over two trees; whatever
// room the points are given, each answer is the least distance over every face of both trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <random>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/cnearestfacetracker.h"
#include "tests/support/meshbuilders.h"

namespace
{
// The least distance from p over every face of the trees.
double NearestOfAllFaces(std::initializer_list<const cMeshSearchTree*> trees, const tVector3f& p)
{
    double nearest = FLT_MAX;
    for (const cMeshSearchTree* tree : trees)
        for (const auto& face : tree->GetFaces())
        {
            std::uint8_t region = 0;
            tVector3d closest;
            nearest = std::min(nearest, std::fabs(PointToTriangleComparator::Distance(
                                            p, face.corners[0], face.corners[1], face.corners[2], face.normal, FLT_MAX,
                                            region, closest)));
        }
    return nearest;
}

struct stReference
{
    cMesh sphere;
    cMesh torus;
    cMeshSearchTree sphereTree;
    cMeshSearchTree torusTree;

    stReference()
    {
        meshtest::BuildBumpySphere(sphere, 30, 30);
        meshtest::BuildTorus(torus, 10.0, 1.5, 40, 16);
        torus.FinishMesh(true);
        for (auto [mesh, tree] : {std::pair{&sphere, &sphereTree}, std::pair{&torus, &torusTree}})
        {
            tree->GetMeshes().assign(1, mesh);
            tree->Build(false, 0.0005f, 10);
        }
    }

    double BruteForce(const tVector3f& p) const { return NearestOfAllFaces({&sphereTree, &torusTree}, p); }
};

// A walk of poses: mostly small steps, now and then a jump away and, the pose after, back.
std::vector<tMatrix34d> WalkOfPoses(unsigned count)
{
    std::mt19937 random(5);
    std::normal_distribution<double> step(0.0, 1.0);
    std::vector<tMatrix34d> poses;
    tVector3d t(0, 0, 0), axis(1, 2, 3);
    double angle = 0;
    for (unsigned k = 0; k < count; ++k)
    {
        const double size = k % 7 == 3 ? 2.0 : 0.02;
        tVector3d moveTo = t + tVector3d(step(random), step(random), step(random)) * size;
        double turnTo = angle + step(random) * size * 0.05;
        tMatrix34d pose;
        pose.RotateAxisAngle(turnTo, axis);
        pose.SetTranslation(moveTo.x, moveTo.y, moveTo.z);
        poses.push_back(pose);
        if (size < 1)
        {
            t = moveTo;
            angle = turnTo;
        }
    }
    return poses;
}
} // namespace

TEST(NearestFaceTracker, EveryAnswerIsTheNearestOfAllFacesWhateverTheRoom)
{
    stReference reference;
    std::vector<tVector3f> points = meshtest::NoisySpherePoints(120, 6, 10.5, 0.8);
    for (unsigned i = 0; i < reference.sphere.GetVertexCount(); i += 37)
        points.push_back(reference.sphere.GetVertex(i)->GetPosition());
    for (unsigned i = 0; i < reference.torus.GetVertexCount(); i += 41)
        points.push_back(reference.torus.GetVertex(i)->GetPosition());
    points.emplace_back(40.0f, -3.0f, 2.0f);
    const std::vector<tMatrix34d> poses = WalkOfPoses(24);

    std::vector<std::vector<double>> expected(poses.size());
    for (std::size_t k = 0; k < poses.size(); ++k)
        for (const tVector3f& p : points)
            expected[k].push_back(reference.BruteForce(poses[k].TransformPoint(p)));

    for (const double room : {0.0, 0.02, 0.3, 5.0})
    {
        cNearestFaceTracker tracker;
        tracker.Reset({&reference.sphereTree, &reference.torusTree}, room, static_cast<std::uint32_t>(points.size()));
        for (std::size_t k = 0; k < poses.size(); ++k)
            for (std::uint32_t i = 0; i < points.size(); ++i)
            {
                const tVector3f p = poses[k].TransformPoint(points[i]);
                // The closest points are rounded to float coordinates (up to about 20 here).
                ASSERT_NEAR(tracker.Distance(i, p), expected[k][i], 1e-5)
                    << "room " << room << " pose " << k << " point " << p.x << " " << p.y << " " << p.z;
            }
    }
}

TEST(NearestFaceTracker, WithoutFacesThereIsNoDistance)
{
    cMeshSearchTree empty;
    cNearestFaceTracker tracker;
    tracker.Reset({&empty}, 0.1, 2);
    EXPECT_EQ(tracker.Distance(0, tVector3f(1, 2, 3)), FLT_MAX);
    EXPECT_EQ(tracker.Distance(1, tVector3f(0, 0, 0)), FLT_MAX);
    EXPECT_EQ(tracker.Distance(0, tVector3f(1, 2, 3.5f)), FLT_MAX);
}

// A point sliding low over a flat grid, across the cells' diagonals: where the faces were last
// scanned the face beyond the diagonal measures far off, but a few steps on it is the nearest.
TEST(NearestFaceTracker, ASlideOverAFlatGridFindsEachFaceItCrosses)
{
    cMesh grid;
    meshtest::BuildUnitGrid(grid, 10);
    cMeshSearchTree tree;
    tree.GetMeshes().assign(1, &grid);
    tree.Build(false, 0.0005f, 10);
    for (const double room : {0.3, 5.0})
    {
        cNearestFaceTracker tracker;
        tracker.Reset({&tree}, room, 1);
        for (int step = 0; step < 150; ++step)
        {
            const tVector3f p(5.2f + 0.01f * float(step), 5.6f, 0.05f);
            ASSERT_NEAR(tracker.Distance(0, p), NearestOfAllFaces({&tree}, p), 1e-6)
                << "room " << room << " step " << step;
        }
    }
}
