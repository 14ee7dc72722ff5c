// Searches of a scan's points in their order, neighbours taken together far from the faces: every
// answer is the one the point's own search gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <ostream>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/spatial/pointrunsearch.h"
#include "tests/support/meshbuilders.h"

namespace
{
using cInspectionFace = cMeshSearchTree::cInspectionFace;

// A scan of a tube of the radius and height, ring after ring, with its axis along y: across a tube
// about z of the same size, most points far off it.
std::vector<tVector3f> AcrossTubeScan(unsigned rings, unsigned perRing, double radius, double height)
{
    std::vector<tVector3f> points;
    for (unsigned r = 0; r < rings; ++r)
        for (unsigned s = 0; s < perRing; ++s)
        {
            const double a = 2.0 * std::numbers::pi * s / perRing, noise = radius * 0.004 * std::sin(37.0 * s + r);
            points.emplace_back(float((radius + noise) * std::cos(a)), float(height * r / rings),
                                float(-(radius + noise) * std::sin(a)));
        }
    return points;
}

struct stRunCase
{
    const char* what;
    bool tube;
    double radius;
    // Whether many points must be answered together.
    bool shared;
};

void PrintTo(const stRunCase& c, std::ostream* out) { *out << c.what; }

class PointRunSearchTest : public ::testing::TestWithParam<stRunCase>
{
};

TEST_P(PointRunSearchTest, AnswersAsEachPointsOwnSearch)
{
    const stRunCase& c = GetParam();
    cMesh mesh;
    std::vector<tVector3f> points;
    double scale = 0;
    if (c.tube)
    {
        // Slivers the height of the tube, as a designed cylinder's tessellation has them.
        meshtest::BuildOpenTube(mesh, 300, 2, 0.05, 0.0f, 0.1f);
        points = AcrossTubeScan(20, 2000, 0.05, 0.1);
        scale = 0.1;
    }
    else
    {
        meshtest::BuildBumpySphere(mesh, 30, 30);
        points = meshtest::NoisySpherePoints(40000, 100, 14.0, 0.05);
        scale = 15;
    }
    // Points no face is near, one that is not a number and repeated ones.
    points.insert(points.begin() + 1000, 3, points[999]);
    points.insert(points.begin() + 5000, tVector3f(NAN, 0.0f, 0.0f));
    points.push_back(tVector3f(float(40 * scale), 0.0f, 0.0f));

    cMeshSearchTree tree;
    tree.GetMeshes().assign(1, &mesh);
    tree.Build(false, float(0.005 * scale), 10);

    // All points, and every third one (the points a wider radius searches again).
    for (unsigned step : {1u, 3u})
    {
        std::vector<std::uint32_t> indices;
        for (std::uint32_t i = 0; i < points.size(); i += step)
            indices.push_back(i);
        std::vector<double> distances(indices.size());
        cPointRunSearch search(tree);
        search.Search(points, indices, c.radius, distances);
        if (c.shared)
        {
            EXPECT_GT(search.GetSharedCount(), indices.size() / 3) << c.what << ", every " << step;
        }

        std::size_t mismatches = 0;
        for (std::size_t k = 0; k < indices.size(); ++k)
        {
            const tVector3f& p = points[indices[k]];
            double alone = c.radius;
            std::uint8_t region = 0;
            tVector3d closest;
            const bool found = tree.FindClosest(p, alone, region, closest) != nullptr;
            const double run = distances[k];
            // Faces measuring within rounding of each other answer either one's.
            const bool same = found ? run != cPointRunSearch::NotFound &&
                                          std::fabs(std::fabs(run) - std::fabs(alone)) <= 1e-6 * scale &&
                                          (std::fabs(alone) < 1e-6 * scale || (run < 0) == (alone < 0))
                                    : run == cPointRunSearch::NotFound;
            if (!same && mismatches++ < 5)
                ADD_FAILURE() << c.what << ": point " << indices[k] << " (" << p.x << " " << p.y << " " << p.z
                              << ") answers " << run << " alone " << (found ? alone : INFINITY);
        }
        EXPECT_EQ(mismatches, 0u) << c.what << ", every " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(ScansAndRadii, PointRunSearchTest,
                         ::testing::Values(stRunCase{"across a tube, the first bounded search", true, 0.00025, false},
                                           stRunCase{"across a tube, every point in reach", true, 0.35, true},
                                           stRunCase{"across a tube, no bound", true, FLT_MAX, true},
                                           stRunCase{"around a bumpy sphere, every point in reach", false, 100.0, true},
                                           stRunCase{"around a bumpy sphere, a radius short of most", false, 4.0,
                                                     false}));

// The faces gathered with marks are those gathered without, each once, and the marks end clear.
TEST(PointRunSearch, MarkedGatheringsFindTheFacesOfAPlainOneAndLeaveNoMark)
{
    cMesh mesh;
    meshtest::BuildOpenTube(mesh, 300, 2, 0.05, 0.0f, 0.1f);
    cMeshSearchTree tree;
    tree.GetMeshes().assign(1, &mesh);
    tree.Build(false, 0.0005f, 10);
    std::vector<std::uint64_t> marks;
    for (const auto& [p, radius] : std::vector<std::pair<tVector3d, double>>{
             {{0.0, 0.0, 0.05}, 0.051}, {{0.06, 0.0, -0.01}, 0.02}, {{0.2, 0.2, 0.2}, 0.01}, {{0.0, 0.0, 0.0}, 1.0}})
    {
        std::vector<const cInspectionFace*> plain, marked;
        CollectFacesNear(tree.GetOctree().GetRoot(), p, radius, false, plain);
        tree.CollectFacesNear(p, radius, marked, marks);
        std::sort(marked.begin(), marked.end());
        EXPECT_EQ(marked, plain) << p.x << " " << p.y << " " << p.z << " radius " << radius;
        EXPECT_TRUE(std::all_of(marks.begin(), marks.end(), [](std::uint64_t word) { return word == 0; }));
    }
}
} // namespace
