# Peer of the click-pick benchmark: Open3D's ray casting on the same n x n grid of unit squares
# (two triangles each) in z = 0, one ray down through a point inside it. Prints the seconds of the
# scene's set-up (its BVH) and of one cast, the best of five casts.
import sys
import time

import numpy as np
import open3d as o3d

n = int(sys.argv[1])
i, j = np.meshgrid(np.arange(n + 1, dtype=np.float32), np.arange(n + 1, dtype=np.float32))
vertices = np.stack([i.ravel(), j.ravel(), np.zeros(i.size, dtype=np.float32)], axis=1)
q = np.arange(n, dtype=np.uint32)
qi, qj = np.meshgrid(q, q)
a = (qj * (n + 1) + qi).ravel()
triangles = np.concatenate([np.stack([a, a + 1, a + n + 2], axis=1), np.stack([a, a + n + 2, a + n + 1], axis=1)])
start = time.perf_counter()
scene = o3d.t.geometry.RaycastingScene()
scene.add_triangles(o3d.core.Tensor(vertices), o3d.core.Tensor(triangles))
ray = o3d.core.Tensor([[n * 0.37, n * 0.61, 10.0, 0.0, 0.0, -1.0]], dtype=o3d.core.Dtype.Float32)
scene.cast_rays(ray)  # the first cast builds the BVH
build = time.perf_counter() - start
best = float("inf")
for _ in range(5):
    start = time.perf_counter()
    hit = scene.cast_rays(ray)
    best = min(best, time.perf_counter() - start)
print(f"build: {build:.6f}")
print(f"cast: {best:.9f}")
