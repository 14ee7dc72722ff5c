// The Align Interactively page's placement costs at scan size. One drag step of the manipulator on
// a 10 M-vertex scan: the scan moved by the step (vertices and normals, through the scene object)
// and its box found again for the manipulator. And one fine alignment of a scan moved by 2 mm and
// 1 degree against a 1 M-triangle reference (a wavy 200 mm square): the page's fit with its copy
// of the reference and its search tree (a reference is merged afresh for every run), beside Open3D 0.16's point-to-plane ICP (registration_icp) from the same 3000 scan
// points to the reference's vertices with their normals (Debian's /usr/bin/python3; skipped when
// absent), timed inside Python with its KD-tree and normals given.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include <unistd.h>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/system/processorcount.h"
#include "bench/gridmesh.h"
#include "fitting/evaluation/centredbestfit.h"
#include "scene/cmeshobject.h"
#include "tests/support/benchpeers.h"
#include "zdforsw/swdocument/scanplacement.h"

namespace
{

constexpr double kSide = 0.2;
constexpr int kScanPoints = 3000;
constexpr float kSearchDistance = 0.01f;

double Height(double x, double y) { return 0.01 * std::sin(30.0 * x) * std::cos(20.0 * y) + 0.05 * x * y; }

void AddSurfaceVertex(cMesh& mesh, unsigned side, unsigned column, unsigned row, const tMatrix34d& motion)
{
    const double x = kSide * column / (side - 1), y = kSide * row / (side - 1);
    const tVector3d p = motion.TransformPoint(tVector3d(x, y, Height(x, y)));
    mesh.AddVertex(p.x, p.y, p.z, false, 0.0f);
}

// 2 mm and 1 degree.
tMatrix34d Offset()
{
    tMatrix34d motion;
    tVector3d axis(0.3, -0.5, 1.0);
    axis.Normalize();
    motion.SetRotationAxisAngle(std::numbers::pi / 180.0, axis);
    motion.SetTranslation(0.0012, 0.0010, -0.0012);
    return motion;
}

cMesh& Reference()
{
    static cMesh* mesh = [] {
        auto* m = new cMesh;
        constexpr unsigned side = 708; // 999 698 triangles
        BuildGridMesh(*m, side, [](cMesh& into, unsigned c, unsigned r) { AddSurfaceVertex(into, side, c, r, {}); });
        return m;
    }();
    return *mesh;
}

cMesh* MakeMovedScan()
{
    auto* m = new cMesh;
    constexpr unsigned side = 400;
    const tMatrix34d motion = Offset();
    BuildGridMesh(*m, side, [&](cMesh& into, unsigned c, unsigned r) { AddSurfaceVertex(into, side, c, r, motion); });
    return m;
}

void BM_DragStep(benchmark::State& state)
{
    static cMeshObject* scan = [] {
        auto* object = new cMeshObject(ProcessorCount);
        constexpr unsigned side = 3163; // 10.0 M vertices
        BuildGridMesh(*object->GetMesh(), side,
                      [](cMesh& into, unsigned c, unsigned r) { AddSurfaceVertex(into, side, c, r, {}); });
        return object;
    }();
    tMatrix34d step;
    step.SetTranslation(1e-5, 0.0, 0.0);
    for (auto _ : state)
    {
        TransformScan(*scan, step, nullptr);
        benchmark::DoNotOptimize(scan->GetBoundingBox()->GetCenter());
    }
    state.counters["vertices"] = double(scan->GetMesh()->GetVertexCount());
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The distance of the result from the true pose back, at the scan's far corner.
double CornerError(const tMatrix34d& result)
{
    tMatrix34d back = Offset();
    back.Invert();
    const tVector3d corner = Offset().TransformPoint(tVector3d(kSide, kSide, Height(kSide, kSide)));
    return (result.TransformPoint(corner) - back.TransformPoint(corner)).Length();
}

void BM_FineAlignment(benchmark::State& state)
{
    cMesh& reference = Reference();
    double error = -1;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<cMesh> scan(MakeMovedScan());
        state.ResumeTiming();
        // The page's own copy of the reference, which the fit moves.
        cMesh moved(reference);
        tMatrix34d result;
        cProcProgressNull progress;
        FitCentred(moved, *scan, kSearchDistance, progress, result);
        error = CornerError(result);
    }
    state.counters["triangles"] = double(reference.GetTriangleCount());
    state.counters["corner_error_um"] = error * 1e6;
}
BENCHMARK(BM_FineAlignment)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void WriteVertices(const cMesh& mesh, std::ofstream& out, bool normals, unsigned every)
{
    for (unsigned i = 0; i < mesh.GetVertexCount(); i += every)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        const float xyz[6] = {v.x, v.y, v.z, v.nx, v.ny, v.nz};
        out.write(reinterpret_cast<const char*>(xyz), normals ? sizeof xyz : 3 * sizeof(float));
    }
}

void BM_Open3DPointToPlaneICP(benchmark::State& state)
{
    const char* python = benchpeers::Open3DPython();
    if (!python)
    {
        state.SkipWithError("python3-open3d is not installed");
        return;
    }
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zyldor-bench-icp-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream target(dir / "target.f32", std::ios::binary), source(dir / "source.f32", std::ios::binary);
        WriteVertices(Reference(), target, true, 1);
        const std::unique_ptr<cMesh> scan(MakeMovedScan());
        WriteVertices(*scan, source, false, scan->GetVertexCount() / kScanPoints);
        std::ofstream script(dir / "run.py");
        script << "import sys, time, numpy as np, open3d as o3d\n"
                  "d = sys.argv[1]\n"
                  "t = np.fromfile(d + '/target.f32', dtype=np.float32).reshape(-1, 6).astype(np.float64)\n"
                  "s = np.fromfile(d + '/source.f32', dtype=np.float32).reshape(-1, 3).astype(np.float64)\n"
                  "target = o3d.geometry.PointCloud(o3d.utility.Vector3dVector(t[:, :3]))\n"
                  "target.normals = o3d.utility.Vector3dVector(t[:, 3:])\n"
                  "source = o3d.geometry.PointCloud(o3d.utility.Vector3dVector(s))\n"
                  "p2l = o3d.pipelines.registration.TransformationEstimationPointToPlane()\n"
                  "crit = o3d.pipelines.registration.ICPConvergenceCriteria(max_iteration=100)\n"
                  "start = time.perf_counter()\n"
                  "r = o3d.pipelines.registration.registration_icp(source, target, " +
                      std::to_string(kSearchDistance) +
                      ", np.identity(4), p2l, crit)\n"
                      "e = time.perf_counter() - start\n"
                      "m = r.transformation\n"
                      "print(e, len(s), ' '.join(str(m[i][j]) for i in range(3) for j in range(4)))\n";
    }
    const std::string command = std::string(python) + " " + (dir / "run.py").string() + " " + dir.string();
    for (auto _ : state)
    {
        double seconds = -1, points = 0;
        tMatrix34d result;
        bool ok = false;
        if (std::FILE* pipe = popen(command.c_str(), "r"))
        {
            bool read = std::fscanf(pipe, "%lf %lf", &seconds, &points) == 2;
            for (int i = 0; i < 12 && read; ++i)
                read = std::fscanf(pipe, "%lf", &result.e[i]) == 1;
            ok = pclose(pipe) == 0 && read;
        }
        if (!ok)
        {
            state.SkipWithError("the Open3D run failed");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["points"] = points;
        state.counters["corner_error_um"] = CornerError(result) * 1e6;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Open3DPointToPlaneICP)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace
