#!/usr/bin/env python3
"""Times benchmarks of two commits side by side.

Builds each commit's benchmark programs in Release, each in its own folder, then runs the chosen
benchmarks old and new in turn (the order swapped every pair) on the same pinned processors, and
prints for every benchmark the median of the pair-by-pair ratios new/old with their spread.

  python3 bench/compare_commits.py OLD NEW -b bench_objimport:BM_OBJReadFast \
      -b 'bench_selectiontools:BM_BrushStroke/1920' --pairs 5 --cpus 8-11 --instructions

With --instructions each side also runs once under valgrind's callgrind, which counts the
instructions of every benchmark's timed loop (from its start to its end, paused parts included)
and divides them by the loop's iterations: figures that other work on the machine does not move,
printed beside the times with their ratio new/old. --pairs 0 gives the counts alone.

OLD and NEW are anything git names a commit by; NEW may be "worktree" for the files as they are
now. Sources are taken with git archive into BUILD_ROOT (default build-compare/ in the repository,
which git ignores) and built there, once; later runs reuse them. Only the programs named are built.
"""

import argparse
import concurrent.futures
import filecmp
import json
import os
import pathlib
import queue
import re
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


def build(src, folder, targets, jobs, cmake_args):
    cmd = ["cmake", "-S", str(src), "-B", str(folder), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
           "-DZYLDOR_WERROR=OFF", "-DZYLDOR_BENCHMARKS=ON", *cmake_args]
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


# The loop of every Google Benchmark function starts in State::StartKeepRunning and ends in
# State::FinishKeepRunning, both in the library; callgrind zeroes its counts on entering the one and
# writes them out on entering the other.
CALLGRIND_LOOP = ["--zero-before=benchmark::State::StartKeepRunning*",
                  "--dump-before=benchmark::State::FinishKeepRunning*"]


def loop_dump_total(text):
    """The instruction count of a callgrind dump written at the end of a benchmark's loop, or None
    for any other dump (the one at the program's end)."""
    trigger = re.search(r"^desc: Trigger: (.*)$", text, re.M)
    if not trigger or "FinishKeepRunning" not in trigger.group(1):
        return None
    total = re.search(r"^(?:summary|totals): (\d+)", text, re.M)
    if not total:
        raise ValueError("a callgrind dump without its total")
    return int(total.group(1))


def dump_part(path):
    """The sequence number callgrind gives a dump file (OUT.3 -> 3; OUT itself, the last, -> a large one)."""
    suffix = path.name.rpartition(".")[2]
    return int(suffix) if suffix.isdigit() else sys.maxsize


def per_iteration_counts(runs, loop_totals):
    """Each benchmark's instructions per iteration: runs are the (name, iterations) of the report in
    the order they ran, loop_totals the counts of their loops in the same order."""
    if len(runs) != len(loop_totals):
        raise ValueError(f"{len(runs)} benchmark runs but {len(loop_totals)} counted loops; a benchmark "
                         "that sets its own minimum time runs its loop more than once: filter it out")
    counts = {}
    for (name, iterations), total in zip(runs, loop_totals):
        counts.setdefault(name, []).append(total / max(iterations, 1))
    return {name: statistics.median(values) for name, values in counts.items()}


def cpu_list(given):
    """The processors of a taskset list such as 8-11,14, in order."""
    cpus = []
    for part in given.split(","):
        first, dash, last = part.partition("-")
        if not first.isdigit() or (dash and not last.isdigit()):
            sys.exit(f"--cpus takes a list such as 8-11,14, not '{given}'")
        cpus.extend(range(int(first), int(last or first) + 1))
    return cpus


def count_once(program, pattern, cpu, extra):
    """Each benchmark's instructions per iteration from one run of the program under callgrind, on
    the one processor given: the loops then run on one thread, and no idle worker's spinning while it
    waits for work is counted (callgrind runs a program's threads one at a time)."""
    with tempfile.TemporaryDirectory(prefix="compare-count-") as folder:
        folder = pathlib.Path(folder)
        report_path = folder / "report.json"
        cmd = ["valgrind", "--tool=callgrind", "--dump-line=no", "--callgrind-out-file=" + str(folder / "out"),
               *CALLGRIND_LOOP, str(program), "--benchmark_filter=" + pattern, "--benchmark_min_time=0",
               "--benchmark_out=" + str(report_path), "--benchmark_out_format=json", *extra]
        subprocess.run(["taskset", "-c", str(cpu), *cmd], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        with open(report_path) as f:
            report = json.load(f)
        totals = []
        for dump in sorted(folder.glob("out*"), key=dump_part):
            total = loop_dump_total(dump.read_text(errors="replace"))
            if total is not None:
                totals.append(total)
    runs = [(b["name"], b["iterations"]) for b in iteration_runs(report)]
    return per_iteration_counts(runs, totals)


def iteration_runs(report):
    """The benchmarks of a Google Benchmark JSON report, without the aggregates."""
    return [b for b in report["benchmarks"] if b.get("run_type", "iteration") == "iteration"]


def rename_map(given):
    """--rename OLD=NEW arguments as a map from the old commit's names to the new one's."""
    renames = {}
    for r in given:
        old, sep, new = r.partition("=")
        if not sep or not old or not new:
            sys.exit(f"--rename takes OLD=NEW, not '{r}'")
        renames[old] = new
    return renames


def record(store, label, program, results, renames):
    """Files one run's {benchmark: figure} under (program, name), the old commit's names as renamed."""
    for name, value in results.items():
        if label == "old":
            name = renames.get(name, name)
        store[label].setdefault((program, name), []).append(value)


def summary_rows(times, counts):
    """One row per benchmark of either side: (label, old median, new median, median of the pair ratios
    new/old, lowest ratio, highest ratio, old count, new count, count ratio), None where not measured;
    a row of a benchmark found on one side only has only its label and that side."""
    rows = []
    for key in sorted(set(times["old"]) | set(times["new"]) | set(counts["old"]) | set(counts["new"])):
        label = f"{key[0]}:{key[1]}"
        old, new = times["old"].get(key, []), times["new"].get(key, [])
        old_count, new_count = (statistics.median(counts[side][key]) if key in counts[side] else None
                                for side in ("old", "new"))
        timed = bool(old) and len(old) == len(new)
        counted = old_count is not None and new_count is not None
        if not timed and not counted:
            rows.append((label, "old" if old or old_count is not None else "new"))
            continue
        row = [label, None, None, None, None, None, None, None, None]
        # A pair whose old side timed nothing (a peer benchmark that skipped) gives no ratio.
        ratios = sorted(n / o for o, n in zip(old, new) if o > 0) if timed else []
        if ratios:
            row[1:6] = statistics.median(old), statistics.median(new), statistics.median(ratios), ratios[0], ratios[-1]
        if counted:
            row[6:9] = old_count, new_count, new_count / old_count if old_count else float("inf")
        rows.append(tuple(row))
    return rows


def print_table(rows):
    print(f"{'benchmark':58} {'old':>10} {'new':>10} {'new/old':>8} {'spread':>13}  "
          f"{'old Minstr':>12} {'new Minstr':>12} {'new/old':>8}")
    for row in rows:
        if len(row) == 2:
            print(f"{row[0]:58} only in the {row[1]} commit")
            continue
        label, old, new, ratio, lo, hi, old_count, new_count, count_ratio = row
        timed = (f"{old:10.3f} {new:10.3f} {ratio:8.3f} {f'{lo:.3f}-{hi:.3f}':>13}" if ratio is not None
                 else f"{'':10} {'':10} {'':8} {'':13}")
        counted = (f"{old_count / 1e6:12.3f} {new_count / 1e6:12.3f} {count_ratio:8.4f}" if count_ratio is not None
                   else "")
        print(f"{label:58} {timed}  {counted}".rstrip())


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
    parser.add_argument("--cmake-arg", action="append", default=[], metavar="ARG",
                        help="an extra argument for configuring both builds, e.g. -DZYLDOR_LTO=ON (repeatable)")
    parser.add_argument("--arg", action="append", default=[], help="an extra argument for every benchmark program")
    parser.add_argument("--instructions", action="store_true",
                        help="also count each benchmark's instructions per iteration under valgrind's callgrind")
    parser.add_argument("--count-jobs", type=int, default=2,
                        help="callgrind runs at a time, each on one processor of --cpus (default 2; the counts "
                             "do not depend on it)")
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
            build(src, folder, programs, args.jobs, args.cmake_arg)
        sides[label] = {p: find_program(folder, p) for p in programs}

    renames = rename_map(args.rename)
    if args.instructions and not shutil.which("valgrind"):
        sys.exit("--instructions needs valgrind")
    times = {"old": {}, "new": {}}
    for k in range(args.pairs):
        order = ("old", "new") if k % 2 == 0 else ("new", "old")
        for label in order:
            for program, pattern in benches:
                record(times, label, program, time_once(sides[label][program], pattern, args.cpus, args.arg), renames)
        print(f"pair {k + 1} of {args.pairs} done", file=sys.stderr, flush=True)

    counts = {"old": {}, "new": {}}
    if args.instructions:
        cpus = cpu_list(args.cpus) if args.cpus else sorted(os.sched_getaffinity(0))
        slots = queue.Queue()
        for cpu in cpus[:max(args.count_jobs, 1)]:
            slots.put(cpu)

        def count_on_free_cpu(program, pattern):
            cpu = slots.get()
            try:
                return count_once(program, pattern, cpu, args.arg)
            finally:
                slots.put(cpu)

        with concurrent.futures.ThreadPoolExecutor(max_workers=slots.qsize()) as pool:
            jobs = {(label, program, pattern): pool.submit(count_on_free_cpu, sides[label][program], pattern)
                    for label in ("old", "new") for program, pattern in benches}
            for (label, program, _), job in jobs.items():
                record(counts, label, program, job.result(), renames)
        print("instructions counted", file=sys.stderr, flush=True)

    print(f"old {args.old} ({old_id}), new {args.new} ({new_id}), {args.pairs} pairs, cpus {args.cpus or 'any'}"
          + (", instructions per iteration by callgrind" if args.instructions else ""))
    print_table(summary_rows(times, counts))

if __name__ == "__main__":
    main()
