# Peer of the scan-edit benchmarks, run by Debian's /usr/bin/python3 with python3-open3d.
#   remove N: an N x N grid of unit squares (two triangles each); every other triangle removed
#     with remove_triangles_by_mask, then the unreferenced vertices dropped.
#   box N: N points in a 100-unit cube; the indices inside a turned box that holds about a third of
#     them, with get_point_indices_within_bounding_box.
# Prints the seconds of the edit alone and the peak resident set in megabytes.
import resource
import sys
import time

import numpy as np
import open3d as o3d

kind, n = sys.argv[1], int(sys.argv[2])
if kind == "remove":
    i, j = np.meshgrid(np.arange(n + 1, dtype=np.float64), np.arange(n + 1, dtype=np.float64))
    vertices = np.stack([i.ravel(), j.ravel(), np.zeros(i.size)], axis=1)
    q = np.arange(n, dtype=np.int32)
    qi, qj = np.meshgrid(q, q)
    a = (qj * (n + 1) + qi).ravel()
    triangles = np.empty((2 * a.size, 3), dtype=np.int32)
    triangles[0::2] = np.stack([a, a + 1, a + n + 2], axis=1)
    triangles[1::2] = np.stack([a, a + n + 2, a + n + 1], axis=1)
    mesh = o3d.geometry.TriangleMesh(o3d.utility.Vector3dVector(vertices), o3d.utility.Vector3iVector(triangles))
    mask = np.zeros(len(triangles), dtype=bool)
    mask[::2] = True
    start = time.perf_counter()
    mesh.remove_triangles_by_mask(mask)
    mesh.remove_unreferenced_vertices()
    seconds = time.perf_counter() - start
else:
    rng = np.random.default_rng(7)
    points = o3d.geometry.PointCloud(o3d.utility.Vector3dVector(rng.uniform(0.0, 100.0, (n, 3))))
    rotation = o3d.geometry.get_rotation_matrix_from_xyz((0.0, 0.0, 0.5))
    box = o3d.geometry.OrientedBoundingBox((50.0, 50.0, 50.0), rotation, (60.0, 60.0, 100.0))
    start = time.perf_counter()
    inside = box.get_point_indices_within_bounding_box(points.points)
    seconds = time.perf_counter() - start
print(f"seconds: {seconds:.6f}")
print(f"peak_mb: {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0:.1f}")
