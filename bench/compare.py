#!/usr/bin/env python3
"""Scripted use, side by side: tolvanex-batch, the floor program of bench/
(getline, a one-pass parser, to_chars), bc -l and a Python loop over eval on
one generated corpus (numbers, + - * /, round brackets). Checks that all agree
and prints the time of each and the ratios; then start-up time and peak memory
of tolvanex-batch next to bc's, on empty input and on the deepest line.

    bench/compare.py [--build build] [--lines 100000] [--runs 3]
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

PYTHON_LOOP = "import sys\nfor line in sys.stdin:\n    print(repr(float(eval(line))))\n"


def expression(rng, depth=0):
    """A random expression whose divisors are never zero."""
    if depth > 3 or rng.random() < 0.3:
        return number(rng)
    left = expression(rng, depth + 1)
    op = rng.choice("+-*/")
    right = number(rng) if op == "/" else expression(rng, depth + 1)
    text = f"{left}{op}{right}"
    return f"({text})" if rng.random() < 0.4 else text


def number(rng):
    whole = rng.randint(1, 999)
    return str(whole) if rng.random() < 0.6 else f"{whole}.{rng.randint(1, 999):03d}"


def timed(command, corpus, runs):
    """Median wall time of `runs` runs, and the output of the last one."""
    times, out = [], b""
    for _ in range(runs):
        with open(corpus, "rb") as stdin:
            start = time.perf_counter()
            out = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, check=True,
                                 env=dict(os.environ, BC_LINE_LENGTH="0")).stdout
            times.append(time.perf_counter() - start)
    return statistics.median(times), out.decode().split()


def startup(command, text, runs=50):
    """Median wall time of a run on `text`, and its median peak memory in KiB
    as GNU time measures it (a child's own figure would include the Python
    process it was forked from)."""
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, input=text, stdout=subprocess.DEVNULL, check=True, text=True)
        times.append(time.perf_counter() - start)
    # Peak memory varies by a few hundred KiB from run to run with the pages
    # the kernel maps around each fault: the median of many runs.
    peaks = [int(subprocess.run(["/usr/bin/time", "-f", "%M", *command], input=text, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True).stderr.split()[-1]) for _ in range(21)]
    return statistics.median(times), statistics.median(peaks)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--lines", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    batch = os.path.join(args.build, "tolvanex-batch")

    rng = random.Random(20261220)
    lines = [expression(rng) for _ in range(args.lines)]
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        corpus = f.name
    print(f"corpus: {len(lines)} lines, {sum(map(len, lines)) / len(lines):.1f} characters a line")

    results = {
        "tolvanex-batch": timed([batch], corpus, args.runs),
        "floor": timed([os.path.join(args.build, "bench", "floor_batch")], corpus, args.runs),
        "bc -l": timed(["bc", "-l"], corpus, args.runs),
        "python eval": timed([sys.executable, "-c", PYTHON_LOOP], corpus, args.runs),
    }
    ours = [float(v) for v in results["tolvanex-batch"][1]]
    for name, (_, out) in results.items():
        values = [float(v) for v in out]
        if len(values) != len(ours):
            sys.exit(f"{name}: {len(values)} results for {len(ours)} lines")
        worst = max(abs(a - b) / max(abs(a), 1e-300) for a, b in zip(ours, values))
        # bc works in decimal to 20 places, the others in binary doubles.
        if worst > 1e-9:
            sys.exit(f"{name} disagrees: relative difference {worst:.3g}")
        print(f"{name:15} {results[name][0] * 1000:9.1f} ms  agrees to {worst:.1e}")
    base = results["tolvanex-batch"][0]
    print(f"tolvanex-batch takes {base / results['floor'][0]:.2f} times the floor's time")
    for name in ("bc -l", "python eval"):
        print(f"tolvanex-batch is {results[name][0] / base:.1f} times as fast as {name}")

    deepest = "(" * 999 + "1" + ")" * 999 + "\n"
    for what, text in (("empty input", ""), ("999-deep line", deepest)):
        for name, command in (("tolvanex-batch", [batch]), ("bc -l", ["bc", "-l"])):
            seconds, peak = startup(command, text)
            print(f"{what:13} {name:14} {seconds * 1000:6.2f} ms  peak memory {peak} KiB")
    os.unlink(corpus)


if __name__ == "__main__":
    main()
