#pragma once
// Open3D's signed distance, the peer of the benchmarks that measure scan points against a mesh:
// the mesh and the points go to Debian's Python as raw float32 / int32 arrays, and the script
// times Open3D's RaycastingScene build (add_triangles and a first query, which builds its tree)
// and compute_signed_distance of every point. The interpreter's start and the file transfer are
// not timed.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "appkernel/core/mesh/cmesh.h"
#include "tests/support/benchpeers.h"

namespace benchpeers
{
// A scratch folder of this process for the arrays handed to Python.
inline std::filesystem::path Open3DScratchFolder()
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zyldor-bench-open3d-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

// The mesh as vertices.f32 (x y z) and triangles.i32 (corner indices) in dir.
inline void WriteOpen3DMesh(cMesh& mesh, const std::filesystem::path& dir)
{
    mesh.IndexVertices();
    std::ofstream vertices(dir / "vertices.f32", std::ios::binary), triangles(dir / "triangles.i32", std::ios::binary);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        const float xyz[3] = {v.x, v.y, v.z};
        vertices.write(reinterpret_cast<const char*>(xyz), sizeof xyz);
    }
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        const std::int32_t abc[3] = {std::int32_t(t.corners[0]->index), std::int32_t(t.corners[1]->index),
                                     std::int32_t(t.corners[2]->index)};
        triangles.write(reinterpret_cast<const char*>(abc), sizeof abc);
    }
}

// Runs the script (as run.py in dir, given dir as its argument) and reads the two times it
// prints; the folder is removed afterwards. False when the script fails.
inline bool RunOpen3DTimedScript(const char* python, const std::filesystem::path& dir, const std::string& script,
                                 double& first, double& second)
{
    {
        std::ofstream out(dir / "run.py");
        out << script;
    }
    const std::string command = std::string(python) + " " + (dir / "run.py").string() + " " + dir.string();
    bool ok = false;
    if (std::FILE* pipe = popen(command.c_str(), "r"))
    {
        const bool read = std::fscanf(pipe, "%lf %lf", &first, &second) == 2;
        ok = pclose(pipe) == 0 && read;
    }
    std::filesystem::remove_all(dir);
    return ok;
}

// Both times in seconds; false when Open3D is absent or the script fails. query names the
// RaycastingScene method timed on every point (compute_distance: the unsigned distance).
inline bool RunOpen3DSignedDistance(cMesh& mesh, const std::vector<tVector3f>& points, double& buildSeconds,
                                    double& querySeconds, const char* query = "compute_signed_distance")
{
    const char* python = Open3DPython();
    if (!python)
        return false;
    const std::filesystem::path dir = Open3DScratchFolder();
    WriteOpen3DMesh(mesh, dir);
    {
        std::ofstream out(dir / "points.f32", std::ios::binary);
        out.write(reinterpret_cast<const char*>(points.data()), std::streamsize(points.size() * sizeof(tVector3f)));
    }
    return RunOpen3DTimedScript(
        python, dir,
        "import sys, time, numpy as np, open3d as o3d\n"
        "d = sys.argv[1]\n"
        "v = np.fromfile(d + '/vertices.f32', dtype=np.float32).reshape(-1, 3)\n"
        "t = np.fromfile(d + '/triangles.i32', dtype=np.int32).reshape(-1, 3).astype(np.uint32)\n"
        "p = o3d.core.Tensor(np.fromfile(d + '/points.f32', dtype=np.float32).reshape(-1, 3))\n"
        "s = time.perf_counter()\n"
        "scene = o3d.t.geometry.RaycastingScene()\n"
        "scene.add_triangles(o3d.core.Tensor(v), o3d.core.Tensor(t))\n"
        "scene.compute_closest_points(p[:1])\n"
        "b = time.perf_counter() - s\n"
        "s = time.perf_counter()\n"
        "scene." +
            std::string(query) +
            "(p)\n"
            "print(b, time.perf_counter() - s)\n",
        buildSeconds, querySeconds);
}
} // namespace benchpeers
