// The projected outline of a 1 M-triangle torus (radius 100 and 40, so the tree's 2-unit cells
// are a fine grid), seen along its axis (two silhouette circles) and at 60 degrees off it (fold
// lines partly hidden behind the near side of the tube), for several bucket counts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "appkernel/core/mesh/cmesh.h"
#include "polylines/cmeshplanesection.h"
#include "polylines/geometryutilities.h"
#include "polylines/outline/outlineclipping.h"
#include "tests/support/meshbuilders.h"

namespace
{
// 1000 x 500 x 2 = 1 000 000 triangles, all marked.
cMesh& Torus()
{
    static std::unique_ptr<cMesh> mesh = [] {
        auto m = std::make_unique<cMesh>();
        meshtest::BuildTorus(*m, 100.0, 40.0, 1000, 500);
        m->FinishMesh(true);
        for (unsigned i = 0; i < m->GetTriangleCount(); ++i)
            m->GetTriangle(i)->SetMark();
        return m;
    }();
    return *mesh;
}

void Outline(benchmark::State& state, double tilt)
{
    cMesh& mesh = Torus();
    tMatrix34d frame;
    BuildLocalFrame(frame, tVector3d(0, 0, 0), tVector3d(0, std::sin(tilt), std::cos(tilt)), tVector3d(0, 1, 0));
    std::size_t points = 0, polylines = 0;
    for (auto _ : state)
    {
        cMeshPlaneSection section;
        tOutlinePolylineCollection out;
        section.ComputeOutline(mesh, frame, out, 0, static_cast<std::int32_t>(state.range(0)));
        polylines = out.GetSize();
        points = 0;
        for (const auto& p : out)
            points += p.GetCount();
        benchmark::DoNotOptimize(points);
    }
    state.counters["triangles"] = mesh.GetTriangleCount();
    state.counters["polylines"] = static_cast<double>(polylines);
    state.counters["outline points"] = static_cast<double>(points);
}

void BM_OutlineTorusAlongAxis(benchmark::State& state) { Outline(state, 0.0); }
void BM_OutlineTorusTilted(benchmark::State& state) { Outline(state, 60.0 * std::acos(-1.0) / 180.0); }
BENCHMARK(BM_OutlineTorusAlongAxis)->Arg(2)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OutlineTorusTilted)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
