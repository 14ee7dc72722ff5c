# Peer of the Reduce Noise benchmark: Open3D's filter_smooth_laplacian on the same side x side grid
# (cells of 1 mm, two triangles each, heights with Gaussian noise of 0.05 mm), run for the given
# number of passes. Prints the seconds of the smoothing call alone.
import sys
import time

import numpy as np
import open3d as o3d

side = int(sys.argv[1])
passes = int(sys.argv[2])
rng = np.random.default_rng(7)
i, j = np.meshgrid(np.arange(side, dtype=np.float64), np.arange(side, dtype=np.float64))
vertices = np.stack([i.ravel(), j.ravel(), rng.normal(0.0, 0.05, i.size)], axis=1)
q = np.arange(side - 1, dtype=np.int32)
qi, qj = np.meshgrid(q, q)
a = (qj * side + qi).ravel()
triangles = np.concatenate([np.stack([a, a + 1, a + side + 1], axis=1), np.stack([a, a + side + 1, a + side], axis=1)])
mesh = o3d.geometry.TriangleMesh(o3d.utility.Vector3dVector(vertices), o3d.utility.Vector3iVector(triangles))
start = time.perf_counter()
mesh = mesh.filter_smooth_laplacian(number_of_iterations=passes)
print(f"seconds: {time.perf_counter() - start:.6f}")
