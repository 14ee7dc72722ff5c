// The point-cloud tree at the size of a large terrestrial scan, 50 M points on the walls, floor and
// ceiling of a room (2 mm noise): the rebuild and one refinement on all cores, and the level walk
// that "Create new from this resolution" runs, at middle levels beside Open3D's voxel_down_sample
// to the same cell size (Debian's /usr/bin/python3 with python3-open3d; skipped when absent). The
// peak resident set is reported with each side.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <string>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/system/processorcount.h"
#include "tests/appkernel_core/pointcloudbuilders.h"
#include "tests/support/benchpeers.h"

namespace
{
constexpr std::uint32_t kPoints = 50000000;

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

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

void BM_TreeRebuild50M(benchmark::State& state)
{
    cVectorPointCloud& cloud = RoomScan();
    cPointCloudTree tree;
    for (auto _ : state)
    {
        tree.Build(cloud);
        benchmark::DoNotOptimize(tree.GetOctree().GetRoot());
    }
    state.counters["processors"] = ProcessorCount;
    state.counters["nodes"] = double(tree.GetOctree().GetNodeCount());
    state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(BM_TreeRebuild50M)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TreeRefine50M(benchmark::State& state)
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
    state.counters["levels"] = double(tree.GetCellSides().size());
    state.counters["nodes"] = double(tree.GetOctree().GetNodeCount());
    state.counters["peak_mb"] = PeakMegabytes();
}
BENCHMARK(BM_TreeRefine50M)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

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
    state.counters["peak_mb"] = PeakMegabytes();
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
