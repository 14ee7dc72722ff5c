// The scan editing page's heavy edits: Delete Selected of half of a 10 M-triangle grid (removing
// each triangle by moving the last one into its slot, then compacting the vertices once) beside
// Open3D's remove_triangles_by_mask, and the clipping box's inside test over 50 M points beside
// Open3D's oriented-box point query (Debian's /usr/bin/python3 with python3-open3d). The peak
// resident set is reported with each; the points and the mesh are built once per run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "bench/gridmesh.h"
#include "scene/clippingboxinside.h"
#include "scene/scanedits.h"
#include "tests/support/benchpeers.h"
#include "tests/support/peakmemory.h"

namespace
{
// 2237 x 2237 vertices: 2 x 2236^2 = 9 999 392 triangles.
constexpr unsigned kGridSide = 2237;
constexpr unsigned kCloudPoints = 50000000;

// A box turned 0.5 rad about z, 60 x 60 x 100 around the centre of the 100-unit cube.
stClippingBox HalfBox()
{
    stClippingBox box;
    box.frame.RotateAxisAngle(0.5, tVector3d(0, 0, 1));
    box.frame.SetTranslation(50, 50, 50);
    box.halfExtents[0] = box.halfExtents[1] = 30;
    box.halfExtents[2] = 50;
    return box;
}

void BM_DeleteHalfOfTheTriangles(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto mesh = std::make_unique<cMesh>();
        BuildGridMesh(*mesh, kGridSide, [](cMesh& m, unsigned column, unsigned row) {
            m.AddVertex(float(column), float(row), 0.0f, false, -1.0f);
        });
        for (unsigned i = 0; i < mesh->GetTriangleCount(); i += 2)
            mesh->GetTriangle(i)->Select();
        state.ResumeTiming();
        benchmark::DoNotOptimize(DeleteVisibleSelectedTriangles(*mesh));
        state.PauseTiming();
        state.counters["triangles_left"] = mesh->GetTriangleCount();
        mesh.reset();
        state.ResumeTiming();
    }
    state.counters["peak_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_DeleteHalfOfTheTriangles)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ClassifyPointsInTheBox(benchmark::State& state)
{
    cVectorPointCloud cloud;
    cloud.Reserve(kCloudPoints);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0.0f, 100.0f);
    for (unsigned i = 0; i < kCloudPoints; ++i)
        cloud.AddPoint(coordinate(random), coordinate(random), coordinate(random));
    const stClippingBox box = HalfBox();
    for (auto _ : state)
        ClassifyPointsInClippingBox(cloud, box, true, true);
    unsigned inside = 0;
    for (const tVertex<float>& p : cloud.m_Points)
        inside += p.IsMarked();
    state.counters["inside"] = inside;
    state.counters["peak_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ClassifyPointsInTheBox)->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer's seconds and peak set, or a skip when Open3D is absent or failed.
void RunOpen3D(benchmark::State& state, const std::string& arguments)
{
    const char* python = benchpeers::Open3DPython();
    if (!python)
    {
        state.SkipWithError("python3-open3d is not installed");
        return;
    }
    const std::string command = std::string(python) + " " + ZYLDOR_OPEN3D_SCANEDITS_SCRIPT + " " + arguments;
    for (auto _ : state)
    {
        double seconds = -1, peak = -1;
        if (std::FILE* f = ::popen(command.c_str(), "r"))
        {
            if (std::fscanf(f, " seconds: %lf peak_mb: %lf", &seconds, &peak) != 2)
                seconds = -1;
            ::pclose(f);
        }
        if (seconds < 0)
        {
            state.SkipWithError("the Open3D run failed");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["peak_mb"] = peak;
    }
}

void BM_Open3DRemoveTrianglesByMask(benchmark::State& state)
{
    RunOpen3D(state, "remove " + std::to_string(kGridSide - 1));
}
BENCHMARK(BM_Open3DRemoveTrianglesByMask)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_Open3DOrientedBoxIndices(benchmark::State& state) { RunOpen3D(state, "box " + std::to_string(kCloudPoints)); }
BENCHMARK(BM_Open3DOrientedBoxIndices)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
} // namespace
