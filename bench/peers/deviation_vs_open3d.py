#!/usr/bin/python3
# The deviation of a scan from a reference, side by side in one run: `zyldor compare SCAN REFERENCE`
# and Open3D's RaycastingScene (build and compute_signed_distance) on the same two files. The data is
# made here: a reference of about 1 M triangles (a bumpy sphere of radius 50) and a scan of 2 M
# vertices (a finer mesh) in scan order near it (Gaussian noise of 0.02), both binary PLY. Our time
# is the `deviation seconds` the command prints (the reference's search tree and every vertex's
# distance), the peer's the scene build and the query; reads are excluded on both sides, and each is
# the least of three runs. Beside it, the command's process less its two imports (each timed by
# `zyldor info` on the same file), which also holds the process's start, its exit and the freeing
# of both meshes. Peak memory is each process's, from /usr/bin/time -v.
# Without Debian's python3-open3d the peer is skipped.
#
#   /usr/bin/python3 bench/peers/deviation_vs_open3d.py build/zyldor [WORKDIR]
import os
import re
import sys
import tempfile
import time

import numpy as np

from peerrun import timed

kRings, kSegments = 708, 708  # 2 * 708 * 707 triangles
kScanRings, kScanSegments = 1415, 1414  # 2 M vertices
kRadius = 50.0
kRepeats = 3


def bumpy_radius(theta, phi):
    return kRadius * (1.0 + 0.02 * np.sin(6 * theta) * np.cos(5 * phi))


def sphere_point(theta, phi):
    r = bumpy_radius(theta, phi)
    return np.stack([r * np.sin(theta) * np.cos(phi), r * np.sin(theta) * np.sin(phi), r * np.cos(theta)], axis=-1)


def write_ply(path, vertices, triangles=None):
    header = ["ply", "format binary_little_endian 1.0", f"element vertex {len(vertices)}", "property float x",
              "property float y", "property float z"]
    if triangles is not None:
        header += [f"element face {len(triangles)}", "property list uchar int vertex_indices"]
    header.append("end_header")
    with open(path, "wb") as f:
        f.write(("\n".join(header) + "\n").encode())
        f.write(np.ascontiguousarray(vertices, dtype="<f4").tobytes())
        if triangles is not None:
            rows = np.empty(len(triangles), dtype=[("n", "u1"), ("i", "<i4", 3)])
            rows["n"] = 3
            rows["i"] = triangles
            f.write(rows.tobytes())


def sphere_grid(rings, segments, first, last):
    """A ring-by-segment grid between the colatitudes first and last: vertices and triangles."""
    theta = np.linspace(first, last, rings)
    phi = np.linspace(0.0, 2 * np.pi, segments, endpoint=False) + 0.3 / segments
    t, p = np.meshgrid(theta, phi, indexing="ij")
    vertices = sphere_point(t, p).reshape(-1, 3)
    i, j = np.meshgrid(np.arange(rings - 1), np.arange(segments), indexing="ij")
    a = i * segments + j
    b = i * segments + (j + 1) % segments
    c, d = a + segments, b + segments
    triangles = np.concatenate([np.stack([a, c, b], -1).reshape(-1, 3), np.stack([b, c, d], -1).reshape(-1, 3)])
    return vertices, triangles.astype(np.int32)


def make_data(workdir):
    reference = os.path.join(workdir, "reference-1m.ply")
    scan = os.path.join(workdir, "scan-2m.ply")
    if os.path.exists(reference) and os.path.exists(scan):
        return scan, reference
    write_ply(reference, *sphere_grid(kRings, kSegments, 0.02, np.pi - 0.02))
    # The scan: a finer grid over the same surface, its vertices in scan order and moved off it.
    points, triangles = sphere_grid(kScanRings, kScanSegments, 0.05, np.pi - 0.05)
    rng = np.random.default_rng(5)
    points += points / np.linalg.norm(points, axis=1, keepdims=True) * rng.normal(0.0, 0.02, (len(points), 1))
    write_ply(scan, points, triangles)
    return scan, reference


def run_peer(scan_path, reference_path):
    import open3d as o3d

    mesh = o3d.t.geometry.TriangleMesh.from_legacy(o3d.io.read_triangle_mesh(reference_path))
    points = o3d.t.io.read_point_cloud(scan_path).point.positions
    start = time.perf_counter()
    scene = o3d.t.geometry.RaycastingScene()
    scene.add_triangles(mesh)
    d = scene.compute_signed_distance(points).numpy()
    seconds = time.perf_counter() - start
    print(f"seconds: {seconds:.3f}")
    print(f"rms: {float(np.sqrt(np.mean(d.astype(np.float64) ** 2))):.6f}")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--peer":
        run_peer(sys.argv[2], sys.argv[3])
        return
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: deviation_vs_open3d.py ZYLDOR [WORKDIR]")
    zyldor = sys.argv[1]
    workdir = sys.argv[2] if len(sys.argv) == 3 else tempfile.mkdtemp(prefix="deviation-peers-")
    os.makedirs(workdir, exist_ok=True)
    scan, reference = make_data(workdir)

    # On a loaded machine single runs swing by a second: the least of a few of each is taken.
    imports, total, ours = float("inf"), float("inf"), float("inf")
    for _ in range(kRepeats):
        both = 0.0
        for path in (scan, reference):
            _, _, out = timed([zyldor, "info", path])
            both += float(re.search(r"seconds: ([0-9.eE+-]+)", out).group(1))
        imports = min(imports, both)
        seconds, ours_peak, out = timed([zyldor, "compare", scan, reference])
        total = min(total, seconds)
        ours = min(ours, float(re.search(r"deviation seconds: ([0-9.eE+-]+)", out).group(1)))
    points = re.search(r"points: (\d+)", out).group(1)
    rms = re.search(r"rms: ([0-9.eE+-]+)", out).group(1)
    print(f"zyldor compare: deviation {ours:.3f} s; process {total:.3f} s less imports {imports:.3f} s: "
          f"{total - imports:.3f} s; peak {ours_peak:.0f} MB, points {points}, rms {rms}")
    try:
        import open3d  # noqa: F401
    except ImportError:
        print("open3d: skipped (python3-open3d is not installed)")
        return
    peer = float("inf")
    for _ in range(kRepeats):
        _, peer_peak, peer_out = timed([sys.executable, os.path.abspath(__file__), "--peer", scan, reference])
        peer = min(peer, float(re.search(r"seconds: ([0-9.]+)", peer_out).group(1)))
    peer_rms = re.search(r"rms: ([0-9.]+)", peer_out).group(1)
    print(f"open3d raycasting scene: {peer:.3f} s (build and signed distance), peak {peer_peak:.0f} MB, rms {peer_rms}")
    print(f"ratio (open3d / zyldor deviation): {peer / ours:.2f} (process less imports: {peer / (total - imports):.2f})")


if __name__ == "__main__":
    main()
