// The Align Interactively page's costs at scan size. One click of the N-points picking: the view
// ray tested against every front-facing triangle of a 5 M-triangle scan and every triangle of a
// 500 k-triangle body mesh (the body's host tessellation, cached by the host, is not timed).
// Beside it, Open3D's RaycastingScene on the same triangles (Debian's /usr/bin/python3; skipped
// when absent): its build and one cast_rays, timed inside Python. And the undo snapshot of a
// placement: the copy of a 10 M-triangle scan mesh, with the bytes it holds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/mesh/cmesh.h"
#include "tests/support/benchpeers.h"
#include "tests/support/meshbuilders.h"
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

void WriteTriangles(cMesh& mesh, std::ofstream& vertices, std::ofstream& triangles, std::int32_t base)
{
    mesh.IndexVertices();
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        const float xyz[3] = {v.x, v.y, v.z};
        vertices.write(reinterpret_cast<const char*>(xyz), sizeof xyz);
    }
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        const std::int32_t abc[3] = {base + std::int32_t(t.corners[0]->index), base + std::int32_t(t.corners[1]->index),
                                     base + std::int32_t(t.corners[2]->index)};
        triangles.write(reinterpret_cast<const char*>(abc), sizeof abc);
    }
}

void BM_Open3DCastRays(benchmark::State& state)
{
    const char* python = benchpeers::Open3DPython();
    if (!python)
    {
        state.SkipWithError("python3-open3d is not installed");
        return;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zyldor-bench-cast-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream vertices(dir / "vertices.f32", std::ios::binary),
            triangles(dir / "triangles.i32", std::ios::binary);
        WriteTriangles(Scan(), vertices, triangles, 0);
        WriteTriangles(Body(), vertices, triangles, std::int32_t(Scan().GetVertexCount()));
        std::ofstream script(dir / "run.py");
        script << "import sys, time, numpy as np, open3d as o3d\n"
                  "d = sys.argv[1]\n"
                  "v = np.fromfile(d + '/vertices.f32', dtype=np.float32).reshape(-1, 3)\n"
                  "t = np.fromfile(d + '/triangles.i32', dtype=np.int32).reshape(-1, 3).astype(np.uint32)\n"
                  "ray = o3d.core.Tensor([[0.01, 0.005, 1.0, 0.0, 0.0, -1.0]], dtype=o3d.core.Dtype.Float32)\n"
                  "s = time.perf_counter()\n"
                  "scene = o3d.t.geometry.RaycastingScene()\n"
                  "scene.add_triangles(o3d.core.Tensor(v), o3d.core.Tensor(t))\n"
                  "scene.cast_rays(ray)\n"
                  "b = time.perf_counter() - s\n"
                  "s = time.perf_counter()\n"
                  "hit = scene.cast_rays(ray)\n"
                  "c = time.perf_counter() - s\n"
                  "print(b, c, float(hit['t_hit'].numpy()[0]))\n";
    }
    const std::string command = std::string(python) + " " + (dir / "run.py").string() + " " + dir.string();
    for (auto _ : state)
    {
        double build = -1, cast = -1, t = -1;
        bool ok = false;
        if (std::FILE* pipe = popen(command.c_str(), "r"))
        {
            const bool read = std::fscanf(pipe, "%lf %lf %lf", &build, &cast, &t) == 3;
            ok = pclose(pipe) == 0 && read;
        }
        if (!ok)
        {
            state.SkipWithError("the Open3D run failed");
            break;
        }
        state.SetIterationTime(cast);
        state.counters["build_ms"] = build * 1e3;
        // Open3D 0.16's cast_rays answers no hit (t = inf) on some machines: the counter shows it.
        state.counters["hit"] = std::isfinite(t) ? 1.0 : 0.0;
        if (std::isfinite(t))
            state.counters["hit_z_mm"] = (1.0 - t) * kMillimetresPerMetre;
    }
    std::filesystem::remove_all(dir);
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
