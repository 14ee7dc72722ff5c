#!/usr/bin/python3
# Fit Surface side by side in one run: `zyldor fit CAP --shape freeform --box ...` on the sample's
# cap.stl (a paraboloid cap of 6561 vertices; the command's defaults: 5 x 5 bicubic poles, thin
# plate plus a tenth of third-order smoothing at lambda 0.01, 13 correction passes, the parameter
# square widened by a tenth) and FreeCAD's ReverseEngineering.approxSurface through freecadcmd on the
# same vertices with the settings it has for these: 5 x 5 poles, degree 3, Weight 0.01, Grad 0,
# Bend 1 (it has no third-order term), 13 iterations, correction on, PatchFactor 1.1; with
# smoothing on and off. Our time is the `fit seconds` the command prints (from the imported scan to
# the printed result: the box's triangles, the fit and the deviation of every vertex from it);
# FreeCAD's is the approxSurface call alone. Beside ours, the command's process minus `zyldor info`
# on the same file (start-up and import), which at a few hundredths of a second swings with the
# load by more than the fit takes. The runs alternate, and the
# least of each is taken. Both RMS values are over all vertices, in millimetres: ours as the command
# prints it, FreeCAD's by projecting each vertex onto its surface. Peak memory is each process's,
# from /usr/bin/time -v. FreeCAD fits in the file's millimetres, we in thousandths (as the add-in
# does), which weakens the same lambda by 10^6; FreeCAD is therefore also run on the points scaled
# to thousandths. Without freecadcmd the peer is skipped.
#
#   python3 bench/peers/surfacefit_vs_freecad.py build/zyldor [CAP.STL] [WORKDIR]
import os
import re
import shutil
import sys
import tempfile
import time

import numpy as np

from peerrun import timed

kRepeats = 5
kPoles = 5
kIterations = 13
kPatchFactor = 1.1
kLambda = 0.01

kPeerScript = """
import array, math, time, FreeCAD, Points, ReverseEngineering
a = array.array('f')
with open({points!r}, 'rb') as f: a.frombytes(f.read())
scale = {scale!r}
pts = [(a[i] * scale, a[i + 1] * scale, a[i + 2] * scale) for i in range(0, len(a), 3)]
cloud = Points.Points()
cloud.addPoints(pts)
s = time.perf_counter()
surface = ReverseEngineering.approxSurface(Points=cloud, UDegree=3, VDegree=3, NbUPoles={poles}, NbVPoles={poles},
    Smooth={smooth}, Weight={weight}, Grad=0.0, Bend=1.0, Iterations={iterations}, Correction=True,
    PatchFactor={patch})
seconds = time.perf_counter() - s
sq = 0.0
for q in pts:
    v = FreeCAD.Vector(*q)
    u, w = surface.parameter(v)
    sq += (surface.value(u, w) - v).Length ** 2
print('\\nZYLDOR_PEER', seconds, math.sqrt(sq / len(pts)) / scale)
"""


def stl_vertices(path):
    """The distinct corners of a binary STL, as float32 triples."""
    with open(path, "rb") as f:
        data = f.read()
    count = int.from_bytes(data[80:84], "little")
    if len(data) < 84 + 50 * count:
        sys.exit(f"{path}: not a whole binary STL")
    rows = np.frombuffer(data, dtype=np.dtype([("n", "<f4", 3), ("v", "<f4", (3, 3)), ("a", "<u2")]), count=count,
                         offset=84)
    return np.unique(rows["v"].reshape(-1, 3), axis=0)


def run_peer(workdir, points, scale, smooth):
    script = os.path.join(workdir, f"approx-{scale:g}-{smooth}.py")
    with open(script, "w") as f:
        f.write(kPeerScript.format(points=points, scale=scale, poles=kPoles, smooth=smooth, weight=kLambda,
                                   iterations=kIterations, patch=kPatchFactor))
    _, peak, out = timed(["freecadcmd", script])
    found = re.search(r"ZYLDOR_PEER ([0-9.eE+-]+) ([0-9.eE+-]+|nan)", out)
    if not found:
        sys.exit(f"the FreeCAD script gave no result:\n{out}")
    return float(found.group(1)), float(found.group(2)), peak


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit("usage: surfacefit_vs_freecad.py ZYLDOR [CAP.STL] [WORKDIR]")
    zyldor = sys.argv[1]
    cap = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(zyldor)), "sample",
                                                             "cap.stl")
    workdir = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="surfacefit-peers-")
    os.makedirs(workdir, exist_ok=True)
    vertices = stl_vertices(cap)
    low, high = vertices.min(axis=0) - 1.0, vertices.max(axis=0) + 1.0
    box = [f"{x:g}" for x in list(low) + list(high)]
    points = os.path.join(workdir, "cap.f32")
    vertices.astype("<f4").tofile(points)
    have_peer = shutil.which("freecadcmd") is not None
    peers = [("smoothing on", 1.0, True), ("smoothing off", 1.0, False), ("smoothing on, points in thousandths",
                                                                          1000.0, True)]

    startup, total, ours, ours_peak, out = float("inf"), float("inf"), float("inf"), 0.0, ""
    peer_best = {name: (float("inf"), float("nan"), 0.0) for name, _, _ in peers}
    for _ in range(kRepeats):
        seconds, _, _ = timed([zyldor, "info", cap])
        startup = min(startup, seconds)
        seconds, ours_peak, out = timed([zyldor, "fit", cap, "--shape", "freeform", "--box"] + box)
        total = min(total, seconds)
        ours = min(ours, float(re.search(r"fit seconds: ([0-9.eE+-]+)", out).group(1)))
        if have_peer:
            for name, scale, smooth in peers:
                seconds, rms, peak = run_peer(workdir, points, scale, smooth)
                if seconds < peer_best[name][0]:
                    peer_best[name] = (seconds, rms, peak)
    count = re.search(r"points: (\d+)", out).group(1)
    rms = float(re.search(r"rms: ([0-9.eE+-]+)", out).group(1))
    print(f"| side | fit (least of {kRepeats}) | rms mm | peak MB |")
    print("|---|---|---|---|")
    print(f"| zyldor fit --shape freeform ({count} points; process {total:.3f} s minus info {startup:.3f} s: "
          f"{total - startup:.3f} s) | {ours:.4f} s | {rms:.6f} | {ours_peak:.0f} |")
    if not have_peer:
        print("freecad: skipped (freecadcmd is not installed)")
        return
    for name, _, _ in peers:
        seconds, peer_rms, peak = peer_best[name]
        print(f"| FreeCAD approxSurface, {name} | {seconds:.3f} s | {peer_rms:.6f} | {peak:.0f} |")
    print(f"ratio (FreeCAD smoothing on / zyldor): {peer_best['smoothing on'][0] / ours:.2f}")


if __name__ == "__main__":
    main()
