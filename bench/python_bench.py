#!/usr/bin/python3
"""The Python module's speed beside what a Python user has without it: on
compare.py's corpus (100,000 lines of numbers, + - * / and round brackets),
tolvanex.eval_many against tolvanex-batch on the same lines, a subprocess to
tolvanex-batch from Python and Python's own eval loop; then the time of one
tolvanex.eval call on typical lines, beside one Python eval call. Checks that
the module and the batch agree, and prints median times over rounds in which
each is timed in turn.

    /usr/bin/python3 bench/python_bench.py [--build build-release] [--lines 100000] [--runs 5]
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
import timeit

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare import expression, interleaved  # noqa: E402 (the same corpus as compare.py)

# The README's typical lines, and whether Python's eval reads them alike.
TYPICAL = [
    ("12.5+7*3-4/2", "12.5+7*3-4/2"),
    ("2(1+2)^2-res/4", None),
    ("2*(1+2)^2-6/4", "2*(1+2)**2-6/4"),
    ("[3.5+2(4-1)]^2/{7-res}", None),
    ("sin(30)*2pi+rad(3)^_2", None),
    ("((1.25E3-17)*3.5+[8/3]^2)/(2pi-e)+res*_4", None),
]


def per_call_ns(statement, setup, number=200000, repeat=7):
    """The median and the least of `repeat` timings of `number` calls, in ns a call."""
    times = [t / number * 1e9 for t in timeit.repeat(statement, setup, number=number, repeat=repeat)]
    return statistics.median(times), min(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--lines", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    import tolvanex

    batch = os.path.join(args.build, "tolvanex-batch")
    rng = random.Random(20261220)
    lines = [expression(rng) for _ in range(args.lines)]
    text = "\n".join(lines) + "\n"
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
        corpus = f.name
    print(f"{sys.executable} {sys.version.split()[0]}, tolvanex {tolvanex.__version__} from {tolvanex.__file__}")
    print(f"corpus: {len(lines)} lines, {sum(map(len, lines)) / len(lines):.1f} characters a line")

    results = {}

    def run_batch():
        with open(corpus, "rb") as stdin:
            return subprocess.run([batch], stdin=stdin, stdout=subprocess.PIPE, check=True).stdout

    def from_file():
        with open(corpus, encoding="utf-8") as f:
            return tolvanex.eval_many(f.read().splitlines())

    def through_subprocess():
        out = subprocess.run([batch], input=text, stdout=subprocess.PIPE, check=True, text=True).stdout
        return [float(v) for v in out.split()]

    jobs = {
        "tolvanex-batch < file": run_batch,
        "eval_many(lines)": lambda: tolvanex.eval_many(lines),
        "eval_many(file's lines)": from_file,
        "tolvanex.eval loop": lambda: [tolvanex.eval(line) for line in lines],
        "subprocess to batch": through_subprocess,
        "Python eval loop": lambda: [float(eval(line)) for line in lines],
    }

    def measure(name, job):
        start = time.perf_counter()
        results[name] = job()
        return time.perf_counter() - start

    times = interleaved(jobs, args.runs, measure)
    expected = results["tolvanex-batch < file"].decode().split()
    for name in ("eval_many(lines)", "eval_many(file's lines)", "tolvanex.eval loop", "subprocess to batch"):
        if [tolvanex.format(v) for v in results[name]] != expected:
            sys.exit(f"{name} disagrees with tolvanex-batch")
    worst = max(abs(a - float(b)) / max(abs(a), 1e-300) for a, b in zip(results["Python eval loop"], expected))
    if worst > 1e-9:
        sys.exit(f"Python's eval disagrees: relative difference {worst:.3g}")
    base = statistics.median(times["tolvanex-batch < file"])
    for name, figures in times.items():
        median = statistics.median(figures)
        print(f"{name:25} {median * 1000:8.1f} ms  ({min(figures) * 1000:.1f}-{max(figures) * 1000:.1f})"
              f"  {median / base:5.2f} times the batch's")
    os.unlink(corpus)

    print("one call, ns (median and least of 7 timings of 200,000 calls):")
    for line, python_form in TYPICAL:
        median, least = per_call_ns(f"eval({line!r}, 6.0)", "from tolvanex import eval")
        peer = ""
        if python_form is not None:
            p_median, p_least = per_call_ns(f"eval({python_form!r})", "", number=20000)
            peer = f"   Python eval {p_median:6.0f} ({p_least:.0f})"
        print(f"  {line:44} tolvanex.eval {median:5.0f} ({least:.0f}){peer}")


if __name__ == "__main__":
    main()
