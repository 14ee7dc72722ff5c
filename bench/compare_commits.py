#!/usr/bin/env python3
"""Times benchmarks of two commits side by side.

Builds each commit's benchmark programs in Release, each in its own folder, then runs the chosen
benchmarks old and new in turn (the order swapped every pair) on the same pinned processors, and
prints for every benchmark the median of the pair-by-pair ratios new/old with their spread.

  python3 bench/compare_commits.py OLD NEW -b bench_objimport:BM_OBJReadFast \
      -b 'bench_selectiontools:BM_BrushStroke/1920' --pairs 5 --cpus 8-11

OLD and NEW are anything git names a commit by; NEW may be "worktree" for the files as they are
now. Sources are taken with git archive into BUILD_ROOT (default build-compare/ in the repository,
which git ignores) and built there, once; later runs reuse them. Only the programs named are built.
"""

import argparse
import filecmp
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile

WORKTREE = "worktree"


def run(cmd, **kw):
    print("+", " ".join(str(c) for c in cmd), file=sys.stderr, flush=True)
    subprocess.run(cmd, check=True, **kw)


def git(repo, *args):
    return subprocess.run(["git", "-C", str(repo), *args], check=True, capture_output=True, text=True).stdout.strip()


def source_tree(repo, root, name, from_new, new_source):
    """The folder holding the commit's sources; the worktree itself for WORKTREE."""
    if name == WORKTREE:
        return repo, WORKTREE
    sha = git(repo, "rev-parse", "--verify", name + "^{commit}")
    src = root / ("src-" + sha[:12])
    if not src.exists():
        partial = root / ("partial-" + sha[:12])
        shutil.rmtree(partial, ignore_errors=True)
        partial.mkdir(parents=True)
        archive = subprocess.Popen(["git", "-C", str(repo), "archive", sha], stdout=subprocess.PIPE)
        run(["tar", "-x", "-C", str(partial)], stdin=archive.stdout)
        if archive.wait() != 0:
            sys.exit("git archive failed for " + name)
        partial.rename(src)
    # Benchmark sources added since the old commit, taken from the new one; copied only when they
    # differ so that the build stays incremental.
    if new_source is not None:
        for rel in from_new:
            given, target = new_source / rel, src / rel
            if not target.exists() or not filecmp.cmp(given, target, shallow=False):
                target.parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(given, target)
    return src, sha[:12]


def build(src, folder, targets, jobs):
    cmd = ["cmake", "-S", str(src), "-B", str(folder), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
           "-DZYLDOR_WERROR=OFF", "-DZYLDOR_BENCHMARKS=ON"]
    if shutil.which("ccache"):
        cmd += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
    run(cmd, stdout=subprocess.DEVNULL)
    run(["cmake", "--build", str(folder), "-j", str(jobs), "--target", *targets])


def find_program(folder, program):
    hits = [p for p in folder.rglob(program) if p.is_file() and os.access(p, os.X_OK)]
    if not hits:
        sys.exit(f"{program} was not built in {folder}")
    return hits[0]


def time_once(program, pattern, cpus, extra):
    """Each benchmark's real time (in its own unit) from one run of the program."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    cmd = [str(program), "--benchmark_filter=" + pattern, "--benchmark_out=" + path,
           "--benchmark_out_format=json", *extra]
    if cpus:
        cmd = ["taskset", "-c", cpus, *cmd]
    try:
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        with open(path) as f:
            report = json.load(f)
    finally:
        os.unlink(path)
    return {b["name"]: b["real_time"] for b in report["benchmarks"] if b.get("run_type", "iteration") == "iteration"}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("-b", "--bench", action="append", required=True, metavar="PROGRAM:FILTER",
                        help="a benchmark program and Google Benchmark's filter regex for it (repeatable)")
    parser.add_argument("--pairs", type=int, default=5, help="runs of each side (default 5)")
    parser.add_argument("--cpus", default="", help="processors for taskset -c, e.g. 8-11 (default: not pinned)")
    parser.add_argument("--rename", action="append", default=[], metavar="OLD=NEW",
                        help="pair the old commit's benchmark OLD with the new one's NEW (repeatable)")
    parser.add_argument("--from-new", action="append", default=[], metavar="PATH",
                        help="a file taken from the new commit into the old one's sources before building, "
                             "for a benchmark added since (repeatable)")
    parser.add_argument("--build-root", type=pathlib.Path, help="where sources and builds go")
    parser.add_argument("--jobs", type=int, default=6, help="build jobs (default 6)")
    parser.add_argument("--no-build", action="store_true", help="run what is already built")
    parser.add_argument("--arg", action="append", default=[], help="an extra argument for every benchmark program")
    args = parser.parse_args()

    repo = pathlib.Path(git(pathlib.Path(__file__).resolve().parent, "rev-parse", "--show-toplevel"))
    root = (args.build_root or repo / "build-compare").resolve()
    root.mkdir(parents=True, exist_ok=True)
    benches = []
    for given in args.bench:
        program, _, pattern = given.partition(":")
        benches.append((program, pattern or "."))
    programs = sorted({p for p, _ in benches})

    new_src, new_id = source_tree(repo, root, args.new, [], None)
    old_src, old_id = source_tree(repo, root, args.old, args.from_new, new_src)
    sides = {}
    for label, src, ident in (("old", old_src, old_id), ("new", new_src, new_id)):
        folder = root / ("build-" + ident)
        if not args.no_build:
            build(src, folder, programs, args.jobs)
        sides[label] = {p: find_program(folder, p) for p in programs}

    renames = dict(r.split("=", 1) for r in args.rename)
    times = {"old": {}, "new": {}}
    for k in range(args.pairs):
        order = ("old", "new") if k % 2 == 0 else ("new", "old")
        for label in order:
            for program, pattern in benches:
                for name, t in time_once(sides[label][program], pattern, args.cpus, args.arg).items():
                    if label == "old":
                        name = renames.get(name, name)
                    times[label].setdefault((program, name), []).append(t)
        print(f"pair {k + 1} of {args.pairs} done", file=sys.stderr, flush=True)

    print(f"old {args.old} ({old_id}), new {args.new} ({new_id}), {args.pairs} pairs, cpus {args.cpus or 'any'}")
    print(f"{'benchmark':58} {'old':>10} {'new':>10} {'new/old':>8}  spread of the pair ratios")
    for key in sorted(set(times["old"]) | set(times["new"])):
        old, new = times["old"].get(key, []), times["new"].get(key, [])
        label = f"{key[0]}:{key[1]}"
        if len(old) != len(new) or not old:
            print(f"{label:58} only in the {'old' if old else 'new'} commit")
            continue
        ratios = sorted(n / o for o, n in zip(old, new))
        print(f"{label:58} {statistics.median(old):10.3f} {statistics.median(new):10.3f} "
              f"{statistics.median(ratios):8.3f}  {ratios[0]:.3f}-{ratios[-1]:.3f}")


if __name__ == "__main__":
    main()
