// The search tree of a point cloud the size of a large terrestrial scan: 50 M points on the walls,
// floor and ceiling of a room (2 mm noise). Rebuild on all cores, one refinement, the whole-cloud
// loops the scene object runs after every edit (colouring, boxes, a section), and the level walk
// that "Create new from this resolution" runs, at middle levels beside Open3D's voxel_down_sample
// to the same cell size (Debian's /usr/bin/python3 with python3-open3d; skipped when absent). The
// peak resident set is reported with the rebuild, the refinement and each side of the walk.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/pointcloud/pointcloudsection.h"
#include "appkernel/core/system/processorcount.h"
#include "tests/appkernel_core/pointcloudbuilders.h"
#include "tests/support/benchpeers.h"
#include "tests/support/peakmemory.h"

namespace
{

constexpr std::uint32_t kPoints = 50000000;

cVectorPointCloud& RoomScan()
{
    static std::unique_ptr<cVectorPointCloud> cloud = [] {
        auto c = std::make_unique<cVectorPointCloud>();
        FillRoomScan(*c, kPoints, 20, true);
        return c;
    }();
    return *cloud;
}

// The tree of the scan at the default depth, built once for the walks.
cPointCloudTree& RoomTree()
{
    static std::unique_ptr<cPointCloudTree> tree = [] {
        auto t = std::make_unique<cPointCloudTree>();
        t->Build(RoomScan());
        return t;
    }();
    return *tree;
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
    state.counters["peak_mb"] = PeakResidentMegabytes();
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
    state.counters["levels"] = double(tree.GetCellSides().size());
    state.counters["peak_mb"] = PeakResidentMegabytes();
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

void BM_LevelWalk(benchmark::State& state)
{
    const cPointCloudTree& tree = RoomTree();
    const auto level = static_cast<std::uint32_t>(state.range(0));
    std::uint32_t points = 0;
    for (auto _ : state)
    {
        cVectorPointCloud thinned;
        tree.CollectLevelPointsWithColours(level, RoomScan(), thinned);
        points = thinned.GetCount();
    }
    state.counters["points"] = points;
    state.counters["cell_m"] = tree.GetCellSides()[level];
    state.counters["peak_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_LevelWalk)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open3DVoxelDownSample(benchmark::State& state)
{
    const char* python = benchpeers::Open3DPython();
    if (!python)
    {
        state.SkipWithError("python3-open3d is not installed");
        return;
    }
    const double cell = RoomTree().GetCellSides()[static_cast<std::size_t>(state.range(0))];
    const std::string command = std::string(python) + " " + ZYLDOR_OPEN3D_VOXELDOWN_SCRIPT + " " +
                                std::to_string(kPoints) + " " + std::to_string(cell);
    for (auto _ : state)
    {
        double seconds = -1, points = -1, peak = -1;
        if (std::FILE* f = ::popen(command.c_str(), "r"))
        {
            if (std::fscanf(f, " seconds: %lf points: %lf peak_mb: %lf", &seconds, &points, &peak) != 3)
                seconds = -1;
            ::pclose(f);
        }
        if (seconds < 0)
        {
            state.SkipWithError("the Open3D run failed");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["points"] = points;
        state.counters["cell_m"] = cell;
        state.counters["peak_mb"] = peak;
    }
}
BENCHMARK(BM_Open3DVoxelDownSample)->Arg(5)->Arg(7)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
