#!/usr/bin/env python3
"""Scripted use, side by side: tolvanex-batch, the floor program of bench/
(getline, a one-pass parser, to_chars), bc -l and a Python loop over eval on
one generated corpus (numbers, + - * /, round brackets). Checks that all agree
and prints the time of each and the ratios; then start-up time and peak memory
of tolvanex-batch next to bc's, on empty input and on the deepest line.

    bench/compare.py [--build build] [--lines 100000] [--runs 5]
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


def interleaved(commands, rounds, measure):
    """measure(name, command) for every command in turn, `rounds` times over, so
    that a machine that speeds up or slows down meanwhile affects all alike:
    the list of figures of each."""
    figures = {name: [] for name in commands}
    for _ in range(rounds):
        for name, command in commands.items():
            figures[name].append(measure(name, command))
    return figures


def timed(commands, corpus, runs):
    """Median wall time of each command on the corpus, and its output."""
    outputs = {}

    def run(name, command):
        with open(corpus, "rb") as stdin:
            start = time.perf_counter()
            outputs[name] = subprocess.run(command, stdin=stdin, stdout=subprocess.PIPE, check=True,
                                           env=dict(os.environ, BC_LINE_LENGTH="0")).stdout
            return time.perf_counter() - start

    times = interleaved(commands, runs, run)
    return {name: (statistics.median(times[name]), outputs[name].decode().split()) for name in commands}


def startup(commands, text, runs=50):
    """Median wall time of each command's run on `text`, and its median peak
    memory in KiB as GNU time measures it (a child's own figure would include
    the Python process it was forked from)."""
    def run(_, command):
        start = time.perf_counter()
        subprocess.run(command, input=text, stdout=subprocess.DEVNULL, check=True, text=True)
        return time.perf_counter() - start

    def peak(_, command):
        return int(subprocess.run(["/usr/bin/time", "-f", "%M", *command], input=text, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True).stderr.split()[-1])

    times = interleaved(commands, runs, run)
    # Peak memory varies by a few hundred KiB from run to run with the pages
    # the kernel maps around each fault: the median of many runs.
    peaks = interleaved(commands, 21, peak)
    return {name: (statistics.median(times[name]), statistics.median(peaks[name])) for name in commands}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--lines", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    batch = os.path.join(args.build, "tolvanex-batch")

    rng = random.Random(20261220)
    lines = [expression(rng) for _ in range(args.lines)]
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        corpus = f.name
    print(f"corpus: {len(lines)} lines, {sum(map(len, lines)) / len(lines):.1f} characters a line")

    results = timed({
        "tolvanex-batch": [batch],
        "floor": [os.path.join(args.build, "bench", "floor_batch")],
        "bc -l": ["bc", "-l"],
        "python eval": [sys.executable, "-c", PYTHON_LOOP],
    }, corpus, args.runs)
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
        for name, (seconds, peak) in startup({"tolvanex-batch": [batch], "bc -l": ["bc", "-l"]}, text).items():
            print(f"{what:13} {name:14} {seconds * 1000:6.2f} ms  peak memory {peak} KiB")
    os.unlink(corpus)


if __name__ == "__main__":
    main()
