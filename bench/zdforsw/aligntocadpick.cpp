// The Align Interactively page's costs at scan size. One click of the N-points picking: the view
// ray tested against every front-facing triangle of a 5 M-triangle scan and every triangle of a
// 500 k-triangle body mesh (the body's host tessellation, cached by the host, is not timed).
// Beside it, Open3D's RaycastingScene on the same triangles (Debian's /usr/bin/python3; skipped
// when absent): its build and one cast_rays, timed inside Python. And the undo snapshot of a
// placement: the copy of a 10 M-triangle scan mesh, with the bytes it holds.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/mesh/cmesh.h"
#include "tests/support/benchpeers.h"
#include "tests/support/meshbuilders.h"
#include "tests/support/open3draycasting.h"
#include "zdforsw/pages/aligntocad/raypicking.h"

namespace
{
constexpr double kRadius = 0.05;

// A sphere of radius 50 mm with 2 rings x (rings - 1) triangles, moved along x.
cMesh* MakeSphere(unsigned rings, double offset)
{
    auto* mesh = new cMesh;
    meshtest::BuildSphere(*mesh, rings, rings);
    mesh->Scale(float(kRadius));
    tMatrix34d move;
    move.SetTranslation(offset, 0.0, 0.0);
    mesh->TransformVertices(move);
    mesh->FinishMesh(true);
    return mesh;
}

cMesh& Scan()
{
    static cMesh* mesh = MakeSphere(1582, 0.0); // 5.0 M triangles
    return *mesh;
}

cMesh& Body()
{
    static cMesh* mesh = MakeSphere(500, 0.001); // 499 k triangles
    return *mesh;
}

// Looking down -z through (10 mm, 5 mm): the ray's frame in millimetres and the direction
// towards the viewer, as the page builds them from a pixel.
struct stClickRay
{
    tMatrix34d millimetres;
    tVector3d towardsViewer{0.0, 0.0, 1.0};
    stClickRay()
    {
        tMatrix34d frame;
        BuildFrameFromDirection(frame, tVector3d(0.01, 0.005, 1.0), towardsViewer,
                                tVector3f(GetLeastAlignedAxisVector(towardsViewer)));
        frame.Invert();
        millimetres = frame;
        millimetres.SetTranslation(frame.GetTranslation() * kMillimetresPerMetre);
    }
};

void BM_PickClick(benchmark::State& state)
{
    cMesh& scan = Scan();
    cMesh& body = Body();
    const stClickRay click;
    const stPickRay ray{click.millimetres, click.towardsViewer};
    const tMatrix34d identity;
    stRayHit best;
    for (auto _ : state)
    {
        best = stRayHit{};
        PickMeshAlongRay(scan, identity, ray, true, true, best);
        PickMeshAlongRay(body, identity, ray, false, false, best);
        benchmark::DoNotOptimize(best);
    }
    state.counters["triangles"] = double(scan.GetTriangleCount() + body.GetTriangleCount());
    state.counters["hit_z_mm"] = best.hit ? double(best.position.z) : -1.0;
}
BENCHMARK(BM_PickClick)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Open3DCastRays(benchmark::State& state)
{
    // The scan and the body as one triangle soup, as the page tests both along the ray.
    cMesh both(Scan());
    both.Append(Body());
    const std::vector<std::array<float, 6>> rays = {{0.01f, 0.005f, 1.0f, 0.0f, 0.0f, -1.0f}};
    for (auto _ : state)
    {
        double build = -1, cast = -1;
        if (!benchpeers::RunOpen3DRaycast(both, rays, build, cast))
        {
            state.SkipWithError("python3-open3d is not installed or the run failed");
            break;
        }
        state.SetIterationTime(cast);
        state.counters["build_ms"] = build * 1e3;
    }
    state.counters["triangles"] = double(both.GetTriangleCount());
}
BENCHMARK(BM_Open3DCastRays)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void BM_UndoMeshCopy(benchmark::State& state)
{
    static cMesh* scan = MakeSphere(2237, 0.0); // 10.0 M triangles
    for (auto _ : state)
    {
        cMesh copy(*scan);
        benchmark::DoNotOptimize(copy.GetTriangleCount());
    }
    state.counters["triangles"] = double(scan->GetTriangleCount());
    state.counters["record_MB"] =
        double(scan->GetVertexCount() * sizeof(tVertex<float>) + scan->GetTriangleCount() * sizeof(cMeshTriangle)) /
        1e6;
}
BENCHMARK(BM_UndoMeshCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
