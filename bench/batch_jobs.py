#!/usr/bin/env python3
"""tolvanex-batch on compare.py's corpus: its instructions a line, counted by
callgrind (10,000 lines less 5,000, so that start-up counts for nothing),
overall and on the reading thread alone; then its wall time for each -j,
the values of -j timed in turn, several rounds, with the range of each and
its ratio to -j 1. Beside each -j N, the machine's own ceiling: N copies of
-j 1 at once, each on an Nth of the lines, which share nothing.

    bench/batch_jobs.py [--build build-release] [--lines 2000000] [--runs 5] [--jobs 1,2,4,8,15]
"""
import argparse
import glob
import os
import random
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare import expression, interleaved  # noqa: E402


def corpus(lines, folder):
    rng = random.Random(20261220)
    path = os.path.join(folder, f"{lines}.txt")
    with open(path, "w") as f:
        f.write("\n".join(expression(rng) for _ in range(lines)) + "\n")
    return path


def instructions(batch, path, jobs, folder):
    """callgrind's instructions for the whole run, and for its first thread."""
    out = os.path.join(folder, "callgrind.out")
    for old in glob.glob(out + "*"):
        os.unlink(old)
    subprocess.run(["valgrind", "--tool=callgrind", "--separate-threads=yes", f"--callgrind-out-file={out}",
                    batch, f"-j{jobs}", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    counts = {}
    for name in glob.glob(out + "*"):
        with open(name) as f:
            found = re.search(r"^summary: (\d+)", f.read(), re.M)
        if found:
            counts[name] = int(found.group(1))
    reader = counts.get(out + "-01", counts.get(out, 0))
    return sum(counts.values()), reader


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-release")
    parser.add_argument("--lines", type=int, default=2000000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--jobs", default="1,2,4,8,15")
    args = parser.parse_args()
    batch = os.path.join(args.build, "tolvanex-batch")
    with tempfile.TemporaryDirectory() as folder:
        small, large = corpus(5000, folder), corpus(10000, folder)
        for jobs in (1, 4):
            (all5, read5), (all10, read10) = (instructions(batch, p, jobs, folder) for p in (small, large))
            print(f"-j {jobs}: {(all10 - all5) / 5000:.0f} instructions a line, "
                  f"{(read10 - read5) / 5000:.0f} of them on the reading thread")

        path = corpus(args.lines, folder)

        with open(path) as f:
            lines = f.readlines()

        def parts(n):
            names = []
            for i in range(n):
                names.append(os.path.join(folder, f"part{n}-{i}.txt"))
                with open(names[-1], "w") as f:
                    f.writelines(lines[len(lines) * i // n:len(lines) * (i + 1) // n])
            return names

        def run(_, commands):
            start = time.perf_counter()
            running = [subprocess.Popen(c, stdout=subprocess.DEVNULL) for c in commands]
            if any(p.wait() != 0 for p in running):
                sys.exit(f"{commands[0][0]} failed")
            return time.perf_counter() - start

        commands = {}
        for jobs in args.jobs.split(","):
            commands[jobs] = [[batch, f"-j{jobs}", path]]
            if jobs != "1":
                commands[jobs + " copies"] = [[batch, part] for part in parts(int(jobs))]
        times = interleaved(commands, args.runs, run)
        base = min(times["1"])
        for jobs, figures in times.items():
            what = f"{jobs.split()[0]:>3} copies of -j 1 on parts" if "copies" in jobs else f"-j {jobs:>3}"
            print(f"{what:>26}: {min(figures):.3f}-{max(figures):.3f} s, best {base / min(figures):.1f} times -j 1's best")


if __name__ == "__main__":
    main()
