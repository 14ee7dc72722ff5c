#!/usr/bin/env python3
"""The side-by-side script's own arithmetic: pairing, ratios, renames and callgrind's dumps."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import compare_commits as cc  # noqa: E402


def dump(trigger, total, key="summary"):
    return f"# callgrind format\nversion: 1\npart: 1\n\ndesc: Trigger: {trigger}\n\nevents: Ir\n{key}: {total}\n\nfn=(1) f\n0 5\n"


class PairedTable(unittest.TestCase):
    def test_rows(self):
        # Each case: old and new times per pair, old and new counts, then the row's figures.
        cases = [
            # The median of the pair ratios (1.0, 1.5, 2.0), not the ratio of the medians (20 / 10).
            ("pairs", [10, 20, 40], [10, 30, 80], None, None, (20, 30, 1.5, 1.0, 2.0, None, None, None)),
            ("counts alone", [], [], 400.0, 420.0, (None, None, None, None, None, 400.0, 420.0, 1.05)),
            ("both", [2, 2], [1, 3], 100.0, 99.0, (2, 2, 1.0, 0.5, 1.5, 100.0, 99.0, 0.99)),
            # A pair whose old side timed nothing gives no ratio; where none does, the row has no times.
            ("a zero time", [0, 10, 20], [5, 20, 20], None, None, (10, 20, 1.5, 1.0, 2.0, None, None, None)),
            ("zero times", [0, 0], [1, 1], None, None, (None,) * 8),
        ]
        for name, old, new, old_count, new_count, want in cases:
            with self.subTest(name):
                key = ("bench_x", "BM_X")
                times = {"old": {key: old} if old else {}, "new": {key: new} if new else {}}
                counts = {"old": {key: [old_count]} if old_count else {},
                          "new": {key: [new_count]} if new_count else {}}
                (row,) = cc.summary_rows(times, counts)
                self.assertEqual(row[0], "bench_x:BM_X")
                for got, expected in zip(row[1:], want):
                    if expected is None:
                        self.assertIsNone(got)
                    else:
                        self.assertAlmostEqual(got, expected)

    def test_benchmarks_on_one_side_are_named_not_paired(self):
        times = {"old": {("p", "BM_Gone"): [1.0]}, "new": {("p", "BM_Added"): [2.0]}}
        rows = cc.summary_rows(times, {"old": {}, "new": {("p", "BM_Counted"): [5.0]}})
        self.assertEqual(rows, [("p:BM_Added", "new"), ("p:BM_Counted", "new"), ("p:BM_Gone", "old")])

    def test_renamed_old_benchmarks_pair_with_the_new_names(self):
        renames = cc.rename_map(["BM_Stroke/1920/1080=BM_Stroke/1920/1080/1000"])
        store = {"old": {}, "new": {}}
        cc.record(store, "old", "p", {"BM_Stroke/1920/1080": 4.0, "BM_Other": 1.0}, renames)
        cc.record(store, "new", "p", {"BM_Stroke/1920/1080/1000": 3.0, "BM_Stroke/1920/1080": 9.0}, renames)
        self.assertEqual(store["old"], {("p", "BM_Stroke/1920/1080/1000"): [4.0], ("p", "BM_Other"): [1.0]})
        self.assertEqual(store["new"][("p", "BM_Stroke/1920/1080/1000")], [3.0])
        for bad in (["BM_A"], ["=BM_B"], ["BM_A="]):
            with self.subTest(bad), self.assertRaises(SystemExit):
                cc.rename_map(bad)


class InstructionCounts(unittest.TestCase):
    def test_only_loop_dumps_count(self):
        self.assertEqual(cc.loop_dump_total(dump("--dump-before=benchmark::State::FinishKeepRunning()", 1234)), 1234)
        self.assertEqual(cc.loop_dump_total(dump("--dump-before=benchmark::State::FinishKeepRunning()", 77, "totals")),
                         77)
        self.assertIsNone(cc.loop_dump_total(dump("Program termination", 99)))
        with self.assertRaises(ValueError):
            cc.loop_dump_total("desc: Trigger: --dump-before=benchmark::State::FinishKeepRunning()\n")

    def test_dumps_in_the_order_written(self):
        names = ["out", "out.10", "out.2", "out.1"]
        ordered = sorted((pathlib.Path("/tmp") / n for n in names), key=cc.dump_part)
        self.assertEqual([p.name for p in ordered], ["out.1", "out.2", "out.10", "out"])

    def test_processor_lists(self):
        for given, want in (("8", [8]), ("8-11", [8, 9, 10, 11]), ("3,8-9,14", [3, 8, 9, 14])):
            with self.subTest(given):
                self.assertEqual(cc.cpu_list(given), want)
        for bad in ("", "8-", "a-3", "1,,2"):
            with self.subTest(bad), self.assertRaises(SystemExit):
                cc.cpu_list(bad)

    def test_per_iteration(self):
        runs = [("BM_A", 3), ("BM_B", 1), ("BM_B", 1)]
        self.assertEqual(cc.per_iteration_counts(runs, [300, 10, 30]), {"BM_A": 100, "BM_B": 20})
        with self.assertRaises(ValueError):
            cc.per_iteration_counts(runs, [300, 10])


if __name__ == "__main__":
    unittest.main()
