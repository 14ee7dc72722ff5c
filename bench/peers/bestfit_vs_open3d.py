#!/usr/bin/python3
# The best fit of a scan to a reference, side by side in one run: `zyldor align SCAN REFERENCE`
# and Open3D's point-to-plane ICP from the identity on the same two files, each in its own process
# under /usr/bin/time -v (for the peak resident set). Both results are measured the same way: the
# RMS of the moved scan's vertices to the reference triangles through Open3D's RaycastingScene.
# Without Debian's python3-open3d the peer and the common measure are skipped and only our own
# figures (with the RMS the command prints) are shown.
#
#   /usr/bin/python3 bench/peers/bestfit_vs_open3d.py build/zyldor \
#       build/sample/part-moved.stl build/sample/part-reference.stl [WORKDIR]
#
# Run it pinned (taskset -c ...): both sides size their thread pools from the CPU set they inherit.
import os
import re
import subprocess
import sys
import tempfile
import time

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


def timed(command):
    """Runs command under /usr/bin/time -v; (seconds, peak MB, stdout)."""
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-v"] + command, capture_output=True, text=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"failed: {' '.join(command)}\n{done.stdout}{done.stderr}")
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
    return seconds, (int(peak.group(1)) / 1024.0 if peak else float("nan")), done.stdout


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


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--peer":
        run_peer(sys.argv[2], sys.argv[3], sys.argv[4])
        return
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__ or "usage: bestfit_vs_open3d.py ZYLDOR SCAN REFERENCE [WORKDIR]")
    zyldor, scan_path, reference_path = sys.argv[1:4]
    workdir = sys.argv[4] if len(sys.argv) == 5 else tempfile.mkdtemp(prefix="bestfit-peers-")
    os.makedirs(workdir, exist_ok=True)
    aligned_path = os.path.join(workdir, "aligned.stl")

    ours_seconds, ours_peak, out = timed([zyldor, "align", scan_path, reference_path, aligned_path])
    printed_rms = float(re.search(r"rms after: ([0-9.eE+-]+)", out).group(1))
    print(f"zyldor align: {ours_seconds:.3f} s (imports included), peak {ours_peak:.0f} MB, "
          f"rms after (its own measure) {printed_rms:.6f}")
    if not has_open3d():
        print("open3d: skipped (python3-open3d is not installed)")
        return

    import numpy as np

    pose_path = os.path.join(workdir, "open3d-pose.txt")
    peer_seconds, peer_peak, peer_out = timed([sys.executable, os.path.abspath(__file__), "--peer", scan_path,
                                               reference_path, pose_path])
    read = float(re.search(r"read seconds: ([0-9.]+)", peer_out).group(1))
    fit = float(re.search(r"fit seconds: ([0-9.]+)", peer_out).group(1))
    pose = np.loadtxt(pose_path)
    scan = np.asarray(load_mesh(scan_path).vertices)
    moved_by_peer = scan @ pose[:3, :3].T + pose[:3, 3]
    ours_rms = point_to_mesh_rms(np.asarray(load_mesh(aligned_path).vertices), reference_path)
    peer_rms = point_to_mesh_rms(moved_by_peer, reference_path)
    print(f"open3d icp: {peer_seconds:.3f} s (process; reading {read:.3f} s, normals and ICP {fit:.3f} s), "
          f"peak {peer_peak:.0f} MB")
    print(f"point-to-mesh rms: zyldor {ours_rms:.6f}, open3d {peer_rms:.6f}")
    print(f"ratio (open3d process / zyldor process): {peer_seconds / ours_seconds:.2f}")


if __name__ == "__main__":
    main()
