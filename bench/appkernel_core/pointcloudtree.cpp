// The search tree of a terrestrial-scan-sized point cloud: a 20 M point scan of a room's walls,
// floor and ceiling (2 mm noise). Rebuild on all cores, one refinement, and the whole-cloud loops
// the scene object runs after every edit (colouring, boxes, a section).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <random>
#include <vector>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/pointcloud/pointcloudsection.h"
#include "appkernel/core/system/processorcount.h"

namespace
{

constexpr std::uint32_t kPoints = 20000000;

cVectorPointCloud& RoomScan()
{
    static std::unique_ptr<cVectorPointCloud> cloud = [] {
        auto c = std::make_unique<cVectorPointCloud>(kPoints, false, true);
        std::mt19937 random(20);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::normal_distribution<float> noise(0.0f, 0.002f);
        const float size[3] = {10.0f, 8.0f, 3.0f};
        for (std::uint32_t i = 0; i < kPoints; ++i)
        {
            const unsigned face = random() % 6, axis = face / 2;
            float p[3] = {unit(random) * size[0], unit(random) * size[1], unit(random) * size[2]};
            p[axis] = (face % 2 ? size[axis] : 0.0f) + noise(random);
            c->AddPoint(tVertex<float>(p[0], p[1], p[2]), std::uint8_t(i), std::uint8_t(i >> 8), 128, 255);
        }
        c->m_bHasColours = 1;
        return c;
    }();
    return *cloud;
}

void BM_TreeRebuild(benchmark::State& state)
{
    cVectorPointCloud& cloud = RoomScan();
    cPointCloudTree tree;
    for (auto _ : state)
    {
        tree.Build(cloud);
        benchmark::DoNotOptimize(tree.GetOctree().GetRoot());
    }
    state.counters["processors"] = ProcessorCount;
    state.counters["leaves"] = double(tree.GetLeaves().size());
    state.counters["nodes"] = double(tree.GetOctree().GetNodeCount());
    state.counters["pool_MB"] = double(tree.GetOctree().GetPoolCapacity() * sizeof(stPointBucketOcTreeNode)) / 1e6;
}
BENCHMARK(BM_TreeRebuild)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Not a timing: checks the tree of the full-size scan once (every point in exactly one bucket, the
// pools unchanged by a second rebuild, the nearest displayed point equal to a brute-force search
// over the overview) and reports the results as counters.
void BM_TreeChecks(benchmark::State& state)
{
    cVectorPointCloud& cloud = RoomScan();
    cPointCloudTree tree;
    double once = 0, poolsKept = 0, nearestAgrees = 0;
    for (auto _ : state)
    {
        tree.Build(cloud);
        const std::uint64_t capacity = tree.GetOctree().GetPoolCapacity();
        tree.Build(cloud);
        poolsKept = tree.GetOctree().GetPoolCapacity() == capacity;

        std::vector<std::uint8_t> seen(cloud.GetCount(), 0);
        bool ok = true;
        for (const stPointBucketOcTreeNode* leaf : tree.GetLeaves())
            for (const tVertex<float>* v : leaf->bucket)
                ok = ok && seen[v - cloud.m_Points.data()]++ == 0;
        for (std::uint8_t k : seen)
            ok = ok && k == 1;
        once = ok;

        std::vector<tVertex<float>> shown;
        tPointCloudOcTree::CollectDisplayPoints(tree.GetOctree().GetRoot(), 10, shown);
        std::mt19937 random(3);
        std::uniform_real_distribution<double> unit(-0.5, 1.5);
        int agree = 0;
        const int queries = 20;
        for (int q = 0; q < queries; ++q)
        {
            const tVector3d p(unit(random) * 10, unit(random) * 8, unit(random) * 3);
            double brute = FLT_MAX;
            for (const tVertex<float>& v : shown)
                brute = std::min(brute, cVertexComparator::Distance(&v, p));
            double distance = FLT_MAX;
            agree += tree.FindNearestDisplayedPoint(p, distance) && distance == brute;
        }
        nearestAgrees = agree == queries;
    }
    state.counters["every_point_once"] = once;
    state.counters["pools_kept"] = poolsKept;
    state.counters["nearest_agrees"] = nearestAgrees;
}
BENCHMARK(BM_TreeChecks)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_TreeRefine(benchmark::State& state)
{
    cVectorPointCloud& cloud = RoomScan();
    cPointCloudTree tree;
    for (auto _ : state)
    {
        state.PauseTiming();
        tree.GetOctree().SetMaxDepth(tPointCloudOcTree::DefaultDepth);
        tree.Build(cloud);
        state.ResumeTiming();
        tree.Refine();
    }
    state.counters["leaves"] = double(tree.GetLeaves().size());
    state.counters["nodes"] = double(tree.GetOctree().GetNodeCount());
}
BENCHMARK(BM_TreeRefine)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_UpdateColours(benchmark::State& state)
{
    cVectorPointCloud& cloud = RoomScan();
    cloud.m_fBrightness = 2.0f;
    for (auto _ : state)
        cloud.UpdateColours(0xFF808080u, 0xFF0000FFu, cVectorPointCloud::ColourModeScan);
}
BENCHMARK(BM_UpdateColours)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoundingBox(benchmark::State& state)
{
    cVectorPointCloud& cloud = RoomScan();
    for (auto _ : state)
        cloud.ComputeBoundingBox();
}
BENCHMARK(BM_BoundingBox)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Section(benchmark::State& state)
{
    cVectorPointCloud& cloud = RoomScan();
    cloud.MarkAll();
    static cPointCloudTree tree;
    tree.Build(cloud);
    tMatrix34d frame;
    frame.SetTranslation(0, 0, 1.5);
    std::size_t points = 0;
    for (auto _ : state)
    {
        tFramePolylineCollection sections;
        SectionPointCloudByPlane(cloud, tree, frame, sections, 0.005f);
        points = sections[0].GetCount();
    }
    state.counters["section_points"] = double(points);
    tree.Clear();
}
BENCHMARK(BM_Section)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
