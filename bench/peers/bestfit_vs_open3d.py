#!/usr/bin/python3
# The best fit of a scan to a reference, side by side in one run: `zyldor align SCAN REFERENCE`
# and Open3D's point-to-plane ICP from the identity on the same two files, each in its own process
# under /usr/bin/time -v (for the peak resident set), the two alternating RUNS times. What is
# compared is the operation: ours the fit seconds the command prints (the reference's search tree
# and the best fit, without the imports and the deviations it measures before and after), the
# peer's the vertex normals and the ICP (its KD-tree included), without reading the files; the
# whole processes are shown beside them. Both results are measured the same way: the RMS of the
# moved scan's vertices to the reference triangles through Open3D's RaycastingScene. Without
# Debian's python3-open3d the peer and the common measure are skipped and only our own figures
# (with the RMS the command prints) are shown.
#
#   /usr/bin/python3 bench/peers/bestfit_vs_open3d.py [--runs N] [--subdivide] build/zyldor \
#       build/sample/part-moved.stl build/sample/part-reference.stl [WORKDIR]
#
# --subdivide (needs Open3D) first splits every reference triangle in four at its edge midpoints
# (the sample's 318 k triangles become 1.27 M on the same surface) and aligns to that.
#
# Run it pinned (taskset -c ...): both sides size their thread pools from the CPU set they inherit.
import os
import re
import sys
import tempfile
import time

from peerrun import timed

# The peer's settings: correspondences up to the command's search distance (5 file units), and
# enough iterations to converge from a start 2 units away.
kMaxCorrespondence = 5.0
kMaxIterations = 100


def has_open3d():
    try:
        import open3d  # noqa: F401
    except ImportError:
        return False
    return True


def load_mesh(path):
    import open3d as o3d

    mesh = o3d.io.read_triangle_mesh(path)
    # STL keeps three corners per triangle; the scan's points are its distinct vertices.
    mesh.remove_duplicated_vertices()
    return mesh


def run_peer(scan_path, reference_path, pose_path):
    """The peer's side, in its own process: ICP seconds (files read beforehand) and the pose."""
    import numpy as np
    import open3d as o3d

    start = time.perf_counter()
    scan = load_mesh(scan_path)
    reference = load_mesh(reference_path)
    read = time.perf_counter() - start
    start = time.perf_counter()
    reference.compute_vertex_normals()
    source = o3d.geometry.PointCloud(scan.vertices)
    target = o3d.geometry.PointCloud(reference.vertices)
    target.normals = reference.vertex_normals
    result = o3d.pipelines.registration.registration_icp(
        source, target, kMaxCorrespondence, np.identity(4),
        o3d.pipelines.registration.TransformationEstimationPointToPlane(),
        o3d.pipelines.registration.ICPConvergenceCriteria(max_iteration=kMaxIterations))
    fit = time.perf_counter() - start
    np.savetxt(pose_path, result.transformation)
    print(f"read seconds: {read:.3f}")
    print(f"fit seconds: {fit:.3f}")


def point_to_mesh_rms(points, reference_path):
    import numpy as np
    import open3d as o3d

    scene = o3d.t.geometry.RaycastingScene()
    scene.add_triangles(o3d.t.geometry.TriangleMesh.from_legacy(load_mesh(reference_path)))
    d = scene.compute_distance(o3d.core.Tensor(np.asarray(points, dtype=np.float32))).numpy()
    return float(np.sqrt(np.mean(d.astype(np.float64) ** 2)))


def subdivided(reference_path, workdir):
    """The reference with every triangle split in four, written as binary STL in workdir."""
    import open3d as o3d

    mesh = load_mesh(reference_path).subdivide_midpoint(number_of_iterations=1)
    mesh.compute_triangle_normals()
    path = os.path.join(workdir, "reference-subdivided.stl")
    o3d.io.write_triangle_mesh(path, mesh)
    print(f"reference: {len(mesh.triangles)} triangles, subdivided from {reference_path}")
    return path


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--peer":
        run_peer(sys.argv[2], sys.argv[3], sys.argv[4])
        return
    args = sys.argv[1:]
    runs, subdivide = 3, False
    while args and args[0].startswith("--"):
        if args[0] == "--runs" and len(args) > 1:
            runs = max(1, int(args[1]))
            args = args[2:]
        elif args[0] == "--subdivide":
            subdivide = True
            args = args[1:]
        else:
            break
    if len(args) not in (3, 4):
        sys.exit("usage: bestfit_vs_open3d.py [--runs N] [--subdivide] ZYLDOR SCAN REFERENCE [WORKDIR]")
    zyldor, scan_path, reference_path = args[:3]
    workdir = args[3] if len(args) == 4 else tempfile.mkdtemp(prefix="bestfit-peers-")
    os.makedirs(workdir, exist_ok=True)
    aligned_path = os.path.join(workdir, "aligned.stl")
    peer = has_open3d()
    if subdivide:
        if not peer:
            sys.exit("--subdivide needs python3-open3d")
        reference_path = subdivided(reference_path, workdir)

    pose_path = os.path.join(workdir, "open3d-pose.txt")
    ours, theirs = [], []
    for run in range(runs):
        seconds, peak, out = timed([zyldor, "align", scan_path, reference_path, aligned_path])
        fit = float(re.search(r"fit seconds: ([0-9.]+)", out).group(1))
        printed_rms = float(re.search(r"rms after: ([0-9.eE+-]+)", out).group(1))
        ours.append((fit, seconds, peak))
        line = (f"run {run + 1}: zyldor fit {fit:.3f} s (process {seconds:.3f} s, peak {peak:.0f} MB, "
                f"rms after {printed_rms:.6f})")
        if peer:
            seconds, peak, out = timed([sys.executable, os.path.abspath(__file__), "--peer", scan_path,
                                        reference_path, pose_path])
            read = float(re.search(r"read seconds: ([0-9.]+)", out).group(1))
            fit = float(re.search(r"fit seconds: ([0-9.]+)", out).group(1))
            theirs.append((fit, seconds, peak))
            line += (f"; open3d normals + ICP {fit:.3f} s (process {seconds:.3f} s, reading {read:.3f} s, "
                     f"peak {peak:.0f} MB); open3d / zyldor: fit {fit / ours[-1][0]:.2f}, "
                     f"process {seconds / ours[-1][1]:.2f}")
        print(line, flush=True)
    print(f"zyldor least: fit {min(r[0] for r in ours):.3f} s, process {min(r[1] for r in ours):.3f} s")
    if not peer:
        print("open3d: skipped (python3-open3d is not installed)")
        return
    print(f"open3d least: normals + ICP {min(r[0] for r in theirs):.3f} s, "
          f"process {min(r[1] for r in theirs):.3f} s")
    print(f"ratio of the least (open3d / zyldor): fit {min(r[0] for r in theirs) / min(r[0] for r in ours):.2f}, "
          f"process {min(r[1] for r in theirs) / min(r[1] for r in ours):.2f}")

    import numpy as np

    pose = np.loadtxt(pose_path)
    scan = np.asarray(load_mesh(scan_path).vertices)
    moved_by_peer = scan @ pose[:3, :3].T + pose[:3, 3]
    ours_rms = point_to_mesh_rms(np.asarray(load_mesh(aligned_path).vertices), reference_path)
    peer_rms = point_to_mesh_rms(moved_by_peer, reference_path)
    print(f"point-to-mesh rms: zyldor {ours_rms:.6f}, open3d {peer_rms:.6f}")


if __name__ == "__main__":
    main()
