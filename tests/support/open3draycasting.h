#pragma once
// Open3D's ray casting, the peer of the scan picking benchmark: the mesh and the rays (origin and
// direction, six float32 each) go to Debian's Python, and the script times the RaycastingScene's
// build (add_triangles and a first cast, which builds its tree) and cast_rays of every ray.

#include <array>
#include <vector>

#include "tests/support/open3dsigneddistance.h"

namespace benchpeers
{
// Both times in seconds; false when Open3D is absent or the script fails.
inline bool RunOpen3DRaycast(cMesh& mesh, const std::vector<std::array<float, 6>>& rays, double& buildSeconds,
                             double& castSeconds)
{
    const char* python = Open3DPython();
    if (!python)
        return false;
    const std::filesystem::path dir = Open3DScratchFolder();
    WriteOpen3DMesh(mesh, dir);
    {
        std::ofstream out(dir / "rays.f32", std::ios::binary);
        out.write(reinterpret_cast<const char*>(rays.data()), std::streamsize(rays.size() * sizeof(rays[0])));
    }
    return RunOpen3DTimedScript(
        python, dir,
        "import sys, time, numpy as np, open3d as o3d\n"
        "d = sys.argv[1]\n"
        "v = np.fromfile(d + '/vertices.f32', dtype=np.float32).reshape(-1, 3)\n"
        "t = np.fromfile(d + '/triangles.i32', dtype=np.int32).reshape(-1, 3).astype(np.uint32)\n"
        "r = o3d.core.Tensor(np.fromfile(d + '/rays.f32', dtype=np.float32).reshape(-1, 6))\n"
        "s = time.perf_counter()\n"
        "scene = o3d.t.geometry.RaycastingScene()\n"
        "scene.add_triangles(o3d.core.Tensor(v), o3d.core.Tensor(t))\n"
        "scene.cast_rays(r[:1])\n"
        "b = time.perf_counter() - s\n"
        "s = time.perf_counter()\n"
        "for i in range(r.shape[0]):\n"
        "    scene.cast_rays(r[i:i + 1])\n"
        "print(b, (time.perf_counter() - s) / r.shape[0])\n",
        buildSeconds, castSeconds);
}
} // namespace benchpeers
