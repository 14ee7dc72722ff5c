// The Cross Section page's builders on a scan of about 2 million triangles (a bumpy sphere of
// radius 10): a stack of 100 parallel planes across it with 2, 8 and 16 buckets and with the
// machine's processor count, 100 sections by a spacing, a fan of 100 half-planes, one section
// cut in parallel inside the sectioner, and the outline.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "pagegeometry/section/crosssectionpolylines.h"
#include "scene/cmeshobject.h"
#include "tests/support/meshbuilders.h"

namespace
{
// 999 x 1001 ring quads: 1,999,998 triangles.
std::vector<cMeshObject*>& Scan()
{
    // One scan serves every benchmark here. The first call to Scan() comes inside a timed loop, so
    // the first benchmark to run also carries the build in its first iteration; later calls only
    // return the reference.
    static std::vector<cMeshObject*> meshes = [] {
        auto* object = new cMeshObject(ProcessorCount);
        meshtest::BuildBumpySphere(*object->GetMesh(), 1000, 1001);
        return std::vector<cMeshObject*>{object};
    }();
    return meshes;
}

std::uint64_t PointCount(const tCrossSectionPolylines& sections)
{
    std::uint64_t points = 0;
    for (const auto& section : sections)
        points += section.GetCount();
    return points;
}

void BM_SectionStack100Planes(benchmark::State& state)
{
    // Argument 0 stands for ProcessorCount. The run's name then still shows 0, while the "buckets"
    // counter gives the number really used.
    const auto buckets = static_cast<std::int32_t>(state.range(0) ? state.range(0) : ProcessorCount);
    // Both outputs live outside the loop, so each iteration hands the same two containers back to
    // the builder.
    tCrossSectionPolylines carried, sections;
    for (auto _ : state)
        SectionStackToSketches(Scan(), tMatrix34d(), 99, -9.9, 9.9, false, false, buckets, carried, sections);
    state.counters["buckets"] = buckets;
    state.counters["sections"] = sections.GetSize();
    state.counters["points"] = double(PointCount(sections));
}
// The iteration count is fixed because the library would otherwise choose its own number of
// repeats to fill its minimum time, which is long at this scan size.
BENCHMARK(BM_SectionStack100Planes)
    ->ArgName("buckets")
    ->Arg(2)
    ->Arg(8)
    ->Arg(16)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// Calls the same builder as the stack, with the last flag before the bucket count set to true and
// both extents at zero, as half-planes turned about an axis need no range to span.
void BM_SectionFan100HalfPlanes(benchmark::State& state)
{
    tCrossSectionPolylines carried, sections;
    for (auto _ : state)
        SectionStackToSketches(Scan(), tMatrix34d(), 101, 0.0, 0.0, false, true, std::int32_t(ProcessorCount), carried,
                               sections);
    state.counters["sections"] = sections.GetSize();
}
BENCHMARK(BM_SectionFan100HalfPlanes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MultipleSections100(benchmark::State& state)
{
    // The builder fills two outputs: one entry per section, whose number is reported below, and a
    // single collection for them all. At a spacing of 0.2 the diameter of 20 gives about 100
    // sections.
    std::vector<tCrossSectionPolylines> perSection;
    tCrossSectionPolylines all;
    for (auto _ : state)
        MultipleSectionsToSketches(Scan(), tMatrix34d(), 0.2, SectionDirectionBoth, false, 0, perSection, all);
    state.counters["sections"] = double(perSection.size());
}
BENCHMARK(BM_MultipleSections100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_SingleSection(benchmark::State& state)
{
    tCrossSectionPolylines out;
    for (auto _ : state)
        SectionsToSketchByOffset(Scan(), tMatrix34d(), false, false, 0, out);
    // Points are counted after the loop from the last result, which keeps the count out of the
    // timing.
    state.counters["points"] = double(PointCount(out));
}
BENCHMARK(BM_SingleSection)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Outline(benchmark::State& state)
{
    tCrossSectionPolylines out;
    for (auto _ : state)
        SectionToSketchInSlicingFrame(Scan(), tMatrix34d(), out, 5, ProcessorCount, 0.0001f, false, false);
    // The two counters together tell a change in how the outline is split from a change in its
    // detail: the first counts separate polylines, the second the points summed over them.
    state.counters["polylines"] = out.GetSize();
    state.counters["points"] = double(PointCount(out));
}
BENCHMARK(BM_Outline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
} // namespace
