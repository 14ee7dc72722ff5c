# Peer of the decimation benchmark: Open3D's quadric decimation on a mesh handed over as raw arrays.
#   open3d_decimate.py IN OUT TARGET
# IN and OUT hold: vertex count and triangle count (two little-endian uint64), the vertices as
# float32 x y z, the triangles as int32 corner indices. Prints "seconds: S" for the decimation alone.
import sys
import time

import numpy as np
import open3d as o3d


def read(path):
    with open(path, "rb") as f:
        counts = np.fromfile(f, dtype="<u8", count=2)
        vertices = np.fromfile(f, dtype="<f4", count=int(counts[0]) * 3).reshape(-1, 3)
        triangles = np.fromfile(f, dtype="<i4", count=int(counts[1]) * 3).reshape(-1, 3)
    return vertices, triangles


def write(path, vertices, triangles):
    with open(path, "wb") as f:
        np.array([len(vertices), len(triangles)], dtype="<u8").tofile(f)
        vertices.astype("<f4").tofile(f)
        triangles.astype("<i4").tofile(f)


vertices, triangles = read(sys.argv[1])
mesh = o3d.geometry.TriangleMesh(o3d.utility.Vector3dVector(vertices.astype(np.float64)),
                                 o3d.utility.Vector3iVector(triangles))
start = time.perf_counter()
result = mesh.simplify_quadric_decimation(int(sys.argv[3]))
seconds = time.perf_counter() - start
write(sys.argv[2], np.asarray(result.vertices), np.asarray(result.triangles))
print(f"seconds: {seconds}")
