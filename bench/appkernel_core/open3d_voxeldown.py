# Peer of the tree level walk, run by Debian's /usr/bin/python3 with python3-open3d.
#   N VOXEL: a scan of N points on the walls, floor and ceiling of a 10 x 8 x 3 m room (2 mm
#     noise, as the benchmark's own cloud) thinned with voxel_down_sample at VOXEL metres.
# Prints the seconds of the thinning alone, the points left and the peak resident set in megabytes.
import resource
import sys
import time

import numpy as np
import open3d as o3d

n, voxel = int(sys.argv[1]), float(sys.argv[2])
rng = np.random.default_rng(20)
size = np.array([10.0, 8.0, 3.0])
points = rng.uniform(0.0, 1.0, (n, 3)) * size
face = rng.integers(0, 6, n)
axis = face // 2
rows = np.arange(n)
points[rows, axis] = np.where(face % 2 == 1, size[axis], 0.0) + rng.normal(0.0, 0.002, n)
cloud = o3d.geometry.PointCloud(o3d.utility.Vector3dVector(points))
del points, face, axis, rows
start = time.perf_counter()
thinned = cloud.voxel_down_sample(voxel)
seconds = time.perf_counter() - start
print(f"seconds: {seconds:.6f}")
print(f"points: {len(thinned.points)}")
print(f"peak_mb: {resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0:.1f}")
