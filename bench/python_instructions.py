#!/usr/bin/python3
"""What the Python module adds to the C call, in instructions counted by
callgrind, which do not drift with the load of the machine. One call: a
Python loop calling tolvanex.eval on each typical line, against the same loop
calling math.copysign (a C builtin of two floats that does next to nothing),
and the instructions of tvx_eval inside it; what is left is the module's.
Then a line of python_bench.py's corpus: tolvanex.eval_many and eval_array
over a list of the lines, tvx_eval inside them, and tolvanex-batch on a file
of them (the whole program: reading, evaluating, writing). Each figure is
the difference between a run of 2N and one of N, divided by N.

    /usr/bin/python3 bench/python_instructions.py [--build build-release] [--calls 2000] [--lines 20000]
"""
import argparse
import importlib.util
import concurrent.futures
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare import expression  # noqa: E402 (the same corpus as compare.py and python_bench.py)
from python_bench import TYPICAL  # noqa: E402

CALLS = """
import math, sys, tolvanex


def loop(call, x, n):  # locals only, so that no dictionary is looked up in the loop
    for _ in range(n):
        call(x, 6.0)


kind, line, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
loop(tolvanex.eval, line, n) if kind == "eval" else loop(math.copysign, 1.5, n)
"""

MANY = """
import sys, tolvanex
with open(sys.argv[2], encoding="utf-8") as f:
    lines = f.read().splitlines()
if sys.argv[1] != "none":
    getattr(tolvanex, sys.argv[1])(lines)
"""


def counted(command, stdin=None, env=None):
    """callgrind's count of all the instructions of `command`, and the
    inclusive count of tvx_eval in it."""
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "callgrind.out")
        run = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", *command],
                             stdin=stdin, capture_output=True, text=True, env=env)
        if run.returncode != 0:
            sys.exit(f"{' '.join(command)} failed:\n{run.stderr}")
        total = int(re.search(r"Collected : (\d+)", run.stderr).group(1))
        annotated = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                                   capture_output=True, text=True, check=True).stdout
    inner = sum(int(m.group(1).replace(",", "")) for m in
                re.finditer(r"^\s*([\d,]+) \([^)]*\)\s+\S*:tvx_eval \[", annotated, re.MULTILINE))
    return total, inner


class PerItem:
    """The instructions of one item, and of tvx_eval in it: (run of 2n - run of n) / n."""

    def __init__(self, pool, make, n):
        self.n = n
        self.runs = [pool.submit(counted, *make(k)) for k in (2 * n, n)]

    def result(self):
        (twice, inner_twice), (once, inner_once) = (run.result() for run in self.runs)
        return (twice - once) / self.n, (inner_twice - inner_once) / self.n


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-release")
    parser.add_argument("--calls", type=int, default=2000)
    parser.add_argument("--lines", type=int, default=20000)
    args = parser.parse_args()
    env = dict(os.environ, PYTHONHASHSEED="0", PYTHONPATH=os.path.join(os.path.abspath(args.build), "python"))
    python = "/usr/bin/python3"
    batch = os.path.join(args.build, "tolvanex-batch")
    with tempfile.TemporaryDirectory() as work, concurrent.futures.ThreadPoolExecutor(6) as pool:
        # The same lines twice over in the longer corpus, so that the difference is exactly N lines.
        rng = random.Random(20261220)
        lines = [expression(rng) for _ in range(args.lines)]
        corpus = {}
        for k in (1, 2):
            corpus[k * args.lines] = os.path.join(work, f"corpus{k}.txt")
            with open(corpus[k * args.lines], "w", encoding="utf-8") as f:
                f.write("\n".join(lines * k) + "\n")

        def call(kind, line):
            return lambda n: ([python, "-c", CALLS, kind, line, str(n)], None, env)

        def many(function):
            return lambda n: ([python, "-c", MANY, function, corpus[n]], None, env)

        def batch_run(n):
            return [batch, corpus[n]], None, None

        floor = PerItem(pool, call("copysign", ""), args.calls)
        calls = {line: PerItem(pool, call("eval", line), args.calls) for line, _, _ in TYPICAL}
        jobs = {"eval_many(lines)": many("eval_many"), "tolvanex-batch file": batch_run}
        if importlib.util.find_spec("numpy") is not None:  # eval_array's
            jobs["eval_array(lines)"] = many("eval_array")
        columns = {name: PerItem(pool, make, args.lines) for name, make in jobs.items()}
        reading = PerItem(pool, many("none"), args.lines)  # the file read and split into a list

        copysign = floor.result()[0]
        print(f"one call, instructions ({args.calls} and {2 * args.calls} calls; math.copysign's loop {copysign:,.0f}):")
        print(f"  {'line':44} {'loop':>6} {'tvx_eval':>9} {'module':>7}")
        for line, future in calls.items():
            loop, inner = future.result()
            print(f"  {line:44} {loop:6,.0f} {inner:9,.0f} {loop - copysign - inner:7,.0f}")
        listed = reading.result()[0]
        print(f"a line of {args.lines} ({sum(map(len, lines)) / len(lines):.1f} characters a line), instructions"
              f" (the file's lines listed first, {listed:,.0f} a line, left out):")
        print(f"  {'':22} {'all':>6} {'tvx_eval':>9} {'the rest':>9}")
        for name, future in columns.items():
            whole, inner = future.result()
            if name != "tolvanex-batch file":
                whole -= listed
            print(f"  {name:22} {whole:6,.0f} {inner:9,.0f} {whole - inner:9,.0f}")


if __name__ == "__main__":
    main()
