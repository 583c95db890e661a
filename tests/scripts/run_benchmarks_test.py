#!/usr/bin/env python3
"""scripts/run-benchmarks over a stand-in build folder: it runs each
benchmark, fails when one fails, and fails when there is none to run."""
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "run-benchmarks")


def run_benchmarks(benchmarks):
    """benchmarks: name -> exit status of a stand-in that prints one figure."""
    with tempfile.TemporaryDirectory() as repo:
        os.makedirs(os.path.join(repo, "scripts"))
        shutil.copy(SCRIPT, os.path.join(repo, "scripts", "run-benchmarks"))
        bench = os.path.join(repo, "build", "bench")
        os.makedirs(bench)
        for name, status in benchmarks.items():
            path = os.path.join(bench, name)
            with open(path, "w", encoding="utf-8") as f:
                f.write(f"#!/bin/sh\necho '{name}_figure: 1 ms'\nexit {status}\n")
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
        # The script's own display is not wanted here.
        env = {**os.environ, "BUILD": "build", "MOSSQUILL_BENCH_XVFB": "1"}
        run = subprocess.run(["bash", os.path.join(repo, "scripts", "run-benchmarks")], capture_output=True,
                             text=True, env=env)
        return run.returncode, run.stdout, run.stderr


class RunBenchmarks(unittest.TestCase):
    def test_exit_status(self):
        cases = [
            ("every benchmark passes", {"bench-a": 0, "bench-b": 0}, 0, ["bench-a_figure", "bench-b_figure"]),
            ("one fails, the rest still run", {"bench-a": 3, "bench-b": 0}, 1, ["bench-a: failed", "bench-b_figure"]),
            ("nothing to run", {}, 1, ["no benchmarks in build/bench"]),
        ]
        for what, benchmarks, expected, lines in cases:
            with self.subTest(what):
                status, out, err = run_benchmarks(benchmarks)
                self.assertEqual(status, expected, out + err)
                for line in lines:
                    self.assertIn(line, out + err)


if __name__ == "__main__":
    unittest.main()
