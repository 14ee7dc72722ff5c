#!/usr/bin/python3
# Binary PLY import to a finished mesh, side by side in one run: `zyldor info FILE` (read, then the
# mesh finished with vertex normals and neighbour links) and Open3D's read_triangle_mesh followed by
# compute_vertex_normals, on the same file of 2 M triangles, run alternately several times so that
# both sides see the same load. Each side's time is the one it reports for its own work (our
# "seconds", the peer's clock around its two calls), without process start and exit; the process
# times and peak resident sets (/usr/bin/time -v) are shown beside them. A second zyldor given with
# --baseline joins the same loop, so an older build can be compared under the same load.
# Without Debian's python3-open3d the peer is skipped.
#
#   taskset -c 8-14 /usr/bin/python3 bench/peers/plyimport_vs_open3d.py build/zyldor [WORKDIR] \
#       [--baseline OLD_ZYLDOR] [--rounds N]
import argparse
import os
import re
import statistics
import sys
import tempfile
import time

import numpy as np

from peerrun import timed

# The torus of the import benchmarks: 2000 x 500 grid points, 1 M vertices and 2 M triangles.
kRing, kTube = 2000, 500
kRounds = 5


def has_open3d():
    try:
        import open3d  # noqa: F401
    except ImportError:
        return False
    return True


def write_torus(path):
    """Float positions and faces of a uchar count and int indices, as bench/fileformats3d writes them."""
    u = 2 * np.pi * np.arange(kRing) / kRing
    v = 2 * np.pi * np.arange(kTube) / kTube
    uu, vv = np.meshgrid(u, v, indexing="ij")
    r = 100 + 30 * np.cos(vv)
    vertices = np.stack([r * np.cos(uu), r * np.sin(uu), 30 * np.sin(vv)], -1).reshape(-1, 3)
    i, j = np.meshgrid(np.arange(kRing), np.arange(kTube), indexing="ij")

    def index(a, b):
        return (a % kRing) * kTube + (b % kTube)

    first = np.stack([index(i, j), index(i + 1, j), index(i + 1, j + 1)], -1)
    second = np.stack([index(i, j), index(i + 1, j + 1), index(i, j + 1)], -1)
    triangles = np.stack([first, second], 2).reshape(-1, 3)
    header = (f"ply\nformat binary_little_endian 1.0\nelement vertex {len(vertices)}\nproperty float x\n"
              f"property float y\nproperty float z\nelement face {len(triangles)}\n"
              "property list uchar int vertex_indices\nend_header\n")
    rows = np.empty(len(triangles), dtype=[("n", "u1"), ("i", "<i4", 3)])
    rows["n"] = 3
    rows["i"] = triangles
    with open(path, "wb") as f:
        f.write(header.encode())
        f.write(np.ascontiguousarray(vertices, dtype="<f4").tobytes())
        f.write(rows.tobytes())


def field(text, name):
    found = re.search(rf"^{name}: ([0-9.eE+-]+)", text, re.MULTILINE)
    if not found:
        sys.exit(f"no '{name}' in:\n{text}")
    return float(found.group(1))


def run_peer(path):
    import open3d as o3d

    start = time.perf_counter()
    mesh = o3d.io.read_triangle_mesh(path)
    mesh.compute_vertex_normals()
    seconds = time.perf_counter() - start
    print(f"seconds: {seconds:.3f}")
    print(f"vertices: {len(mesh.vertices)}")
    print(f"triangles: {len(mesh.triangles)}")


class cSide:
    def __init__(self, name, command):
        self.name, self.command = name, command
        self.seconds, self.process, self.peak = [], [], []

    def run(self):
        process, peak, out = timed(self.command)
        self.seconds.append(field(out, "seconds"))
        self.process.append(process)
        self.peak.append(peak)
        return out

    def line(self):
        return (f"{self.name}: least {min(self.seconds):.3f} s, median {statistics.median(self.seconds):.3f} s "
                f"(process least {min(self.process):.3f} s), peak {max(self.peak):.0f} MB; runs "
                + " ".join(f"{s:.3f}" for s in self.seconds))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--peer":
        run_peer(sys.argv[2])
        return
    parser = argparse.ArgumentParser(description="binary PLY import to a finished mesh beside Open3D")
    parser.add_argument("zyldor")
    parser.add_argument("workdir", nargs="?")
    parser.add_argument("--baseline", help="another zyldor run in the same loop")
    parser.add_argument("--rounds", type=int, default=kRounds)
    args = parser.parse_args()
    workdir = args.workdir or tempfile.mkdtemp(prefix="plyimport-peers-")
    os.makedirs(workdir, exist_ok=True)
    path = os.path.join(workdir, "torus-2m.ply")
    if not os.path.exists(path):
        write_torus(path)

    sides = [cSide("zyldor info", [args.zyldor, "info", path])]
    if args.baseline:
        sides.append(cSide("baseline info", [args.baseline, "info", path]))
    peer = None
    if has_open3d():
        peer = cSide("open3d read + normals", [sys.executable, os.path.abspath(__file__), "--peer", path])
        sides.append(peer)
    else:
        print("open3d: skipped (python3-open3d is not installed)")

    # Each round starts with the next side: the run after another process's exit finds its freed
    # memory handed back and pays for mapping it again, so no side may always come first.
    counts = {}
    for turn in range(args.rounds):
        for side in sides[turn % len(sides):] + sides[:turn % len(sides)]:
            out = side.run()
            counts[side.name] = (int(field(out, "vertices")), int(field(out, "triangles")))
    for side in sides:
        print(side.line() + f"; vertices {counts[side.name][0]}, triangles {counts[side.name][1]}")
    if peer:
        for side in sides[:-1]:
            rounds = [p / s for p, s in zip(peer.seconds, side.seconds)]
            print(f"ratio open3d / {side.name}: least {min(peer.seconds) / min(side.seconds):.2f}, per round "
                  + " ".join(f"{r:.2f}" for r in rounds) + f" (median {statistics.median(rounds):.2f})")


if __name__ == "__main__":
    main()
