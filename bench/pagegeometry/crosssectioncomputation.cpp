// The Cross Section page's whole computation over 1, 2, 4 and 8 workers: one section, a stack of
// 100 (101 planes) and a spacing run of about 200 planes through a scan of about 2 million triangles (a
// bumpy sphere of radius 10), and the slab capture of a 20-million-point cloud (a noisy sphere of
// radius 10) at one plane and at 100 planes by a spacing.
#include <benchmark/benchmark.h>

#include <memory>

#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "pagegeometry/section/crosssectioncomputation.h"
#include "primitives/shapes/stcinteractivesectionplane.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "tests/support/meshbuilders.h"

namespace
{
// 999 x 1001 ring quads: 1,999,998 triangles.
stSectionScan& MeshScan()
{
    // Built on the first call and kept until the process ends, so the mesh benchmarks share one
    // scan. Run receives it as an argument, which puts the build before the timed loop. The object
    // stays allocated, because the scan holds only its pointer.
    static stSectionScan scan = [] {
        auto* object = new cMeshObject(ProcessorCount);
        meshtest::BuildBumpySphere(*object->GetMesh(), 1000, 1001);
        stSectionScan s;
        s.meshes.push_back(object);
        return s;
    }();
    return scan;
}

stSectionScan& CloudScan()
{
    // Same scheme as MeshScan: the 20 million points are generated once, on the first cloud
    // benchmark that runs, and stay in memory for the later ones.
    static stSectionScan scan = [] {
        auto* object = new cVectorPointCloudObject(64, 20000000);
        cVectorPointCloud& cloud = *object->GetCloud();
        const std::vector<tVector3f> points = meshtest::NoisySpherePoints(20000000, 4000, 10.0, 0.01);
        cloud.Reserve(static_cast<std::uint32_t>(points.size()));
        for (const tVector3f& p : points)
            cloud.AddPoint(p.x, p.y, p.z);
        // The tree is built once, after the last point has gone directly into the cloud; built
        // earlier it would not cover the points added since.
        object->RebuildPointTree();
        stSectionScan s;
        s.clouds.push_back(object);
        return s;
    }();
    return scan;
}

const stSectionReference kReference{tVector3d(0, 0, 0), tVector3d(0, 0, 1), tVector3d(1, 0, 0), false};

std::uint64_t PointCount(const tCrossSectionPolylines& sections)
{
    std::uint64_t n = 0;
    for (const auto& section : sections)
        n += section.GetCount();
    return n;
}

void Run(benchmark::State& state, stSectionScan& scan, const stSectionSettings& settings)
{
    // The benchmark's argument sets the worker count twice: as the limit, which lives until Run
    // returns and so spans the whole loop, and as a parameter of the computation.
    const auto workers = static_cast<std::uint32_t>(state.range(0));
    const cParallelWorkerLimit limit(workers);
    stSectionResults results;
    ST_CInteractiveSectionPlane plane;
    plane.Activate(tVector3d(), 10.0);
    for (auto _ : state)
        ComputeCrossSections(kReference, settings, scan, workers, results, plane);
    // Read after the loop, so the counters describe the last iteration's results and their cost
    // stays out of the timing.
    state.counters["workers"] = workers;
    state.counters["sections"] = results.sectionPolylines.GetSize();
    state.counters["groups"] = double(results.sectionGroups.size());
    state.counters["points"] = double(PointCount(results.sectionPolylines));
}

void BM_MeshSingleSection(benchmark::State& state)
{
    stSectionSettings settings;
    settings.offset = 1.0;
    Run(state, MeshScan(), settings);
}

void BM_MeshStack100(benchmark::State& state)
{
    stSectionSettings settings;
    settings.stack = true;
    // 100 steps between the extents make 101 planes, 19.8 / 100 = 0.198 apart; the outer ones stay
    // 0.1 inside the nominal radius of 10.
    settings.sectionCount = 100;
    settings.extentMin = -9.9;
    settings.extentMax = 9.9;
    Run(state, MeshScan(), settings);
}

void BM_MeshSpacing200Planes(benchmark::State& state)
{
    stSectionSettings settings;
    settings.singleSection = false;
    // The diameter of 20 divided by 0.099 gives about 202 planes.
    settings.spacing = 0.099;
    Run(state, MeshScan(), settings);
}

void BM_CloudSlabOnePlane(benchmark::State& state)
{
    stSectionSettings settings;
    settings.offset = 1.0;
    settings.cloudCapture = 0.02;
    Run(state, CloudScan(), settings);
}

void BM_CloudSlabs100Planes(benchmark::State& state)
{
    stSectionSettings settings;
    settings.singleSection = false;
    // 20 / 0.199 is about 100 planes. The capture of 0.02 is roughly a tenth of the spacing, so
    // neighbouring slabs share no points.
    settings.spacing = 0.199;
    settings.cloudCapture = 0.02;
    Run(state, CloudScan(), settings);
}

// Wall time is what shows the gain from more workers, since the library's CPU time counts the main
// thread alone by default. The macro ends without a semicolon so that each use can chain its own
// iteration count.
#define CROSS_SECTION_BENCHMARK(name)                                                                                  \
    BENCHMARK(name)->ArgName("workers")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()
CROSS_SECTION_BENCHMARK(BM_MeshSingleSection)->Iterations(5);
CROSS_SECTION_BENCHMARK(BM_MeshStack100)->Iterations(2);
CROSS_SECTION_BENCHMARK(BM_MeshSpacing200Planes)->Iterations(2);
CROSS_SECTION_BENCHMARK(BM_CloudSlabOnePlane)->Iterations(5);
CROSS_SECTION_BENCHMARK(BM_CloudSlabs100Planes)->Iterations(2);
#undef CROSS_SECTION_BENCHMARK
} // namespace
