#!/usr/bin/python3
"""The Python module's speed beside what a Python user has without it: on
compare.py's corpus (100,000 lines of numbers, + - * / and round brackets),
tolvanex.eval_many against tolvanex-batch on the same lines, a subprocess to
tolvanex-batch from Python and Python's own eval loop; then the time of one
tolvanex.eval call on typical lines, beside one Python eval call. Checks that
the module and the batch agree, and prints median times over rounds in which
each is timed in turn.

    /usr/bin/python3 bench/python_bench.py [--build build-release] [--lines 100000] [--runs 5] [--calls-only]
"""
import argparse
import importlib.util
import json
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

# The README's typical lines, whether Python's eval reads them alike, and
# their names in evaluator_bench.
TYPICAL = [
    ("12.5+7*3-4/2", "12.5+7*3-4/2", "sum"),
    ("2(1+2)^2-res/4", None, "overview"),
    ("2*(1+2)^2-6/4", "2*(1+2)**2-6/4", "explicit"),
    ("[3.5+2(4-1)]^2/{7-res}", None, "brackets"),
    ("sin(30)*2pi+rad(3)^_2", None, "names"),
    ("((1.25E3-17)*3.5+[8/3]^2)/(2pi-e)+res*_4", None, "forty"),
]


def per_call_ns(statement, setup, number=20000, repeat=7):
    """`repeat` timings of `number` calls, in ns a call."""
    return [t / number * 1e9 for t in timeit.repeat(statement, setup, number=number, repeat=repeat)]


def c_call_ns(build, name):
    """Seven timings of one tvx_eval call on the typical line `name`, in ns,
    from evaluator_bench; none where it is not built."""
    program = os.path.join(build, "bench", "evaluator_bench")
    if not os.access(program, os.X_OK):
        return []
    out = subprocess.run([program, f"--benchmark_filter=^BM_Library/{name}$", "--benchmark_repetitions=7",
                          "--benchmark_min_time=0.02", "--benchmark_format=json"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, check=True, text=True).stdout
    return [b["real_time"] for b in json.loads(out)["benchmarks"]
            if b.get("run_type") == "iteration" and b["time_unit"] == "ns"]


def corpus_times(tolvanex, args):
    """The module, the batch and Python's eval on the corpus."""
    batch = os.path.join(args.build, "tolvanex-batch")
    rng = random.Random(20261220)
    lines = [expression(rng) for _ in range(args.lines)]
    text = "\n".join(lines) + "\n"
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
        corpus = f.name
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
        "eval_many(chain=False)": lambda: tolvanex.eval_many(lines, chain=False),
        "eval_many(file's lines)": from_file,
        "tolvanex.eval loop": lambda: [tolvanex.eval(line) for line in lines],
        "notes_many(lines)": lambda: tolvanex.notes_many(lines),
        "subprocess to batch": through_subprocess,
        "Python eval loop": lambda: [float(eval(line)) for line in lines],
    }

    def measure(name, job):
        start = time.perf_counter()
        results[name] = job()
        return time.perf_counter() - start

    if importlib.util.find_spec("numpy") is not None:  # eval_array's
        jobs["eval_array(lines)"] = lambda: tolvanex.eval_array(lines).tolist()

    times = interleaved(jobs, args.runs, measure)
    expected = results["tolvanex-batch < file"].decode().split()
    for name in ("eval_many(lines)", "eval_many(chain=False)", "eval_array(lines)", "eval_many(file's lines)",
                 "tolvanex.eval loop", "subprocess to batch"):
        if name in results and [tolvanex.format(v) for v in results[name]] != expected:
            sys.exit(f"{name} disagrees with tolvanex-batch")
    if results["notes_many(lines)"] != [(row, note) for row, line in enumerate(lines)
                                        for note in tolvanex.notes(line)]:
        sys.exit("notes_many disagrees with notes")
    worst = max(abs(a - float(b)) / max(abs(a), 1e-300) for a, b in zip(results["Python eval loop"], expected))
    if worst > 1e-9:
        sys.exit(f"Python's eval disagrees: relative difference {worst:.3g}")
    base = statistics.median(times["tolvanex-batch < file"])
    for name, figures in times.items():
        median = statistics.median(figures)
        print(f"{name:25} {median * 1000:8.1f} ms  ({min(figures) * 1000:.1f}-{max(figures) * 1000:.1f})"
              f"  {median / base:5.2f} times the batch's")
    os.unlink(corpus)


def call_times(args):
    """One call of tolvanex.eval beside tvx_eval's."""
    # One call: the Python timings and evaluator_bench's of tvx_eval in turn,
    # round after round, so that both see the machine alike; the least of
    # each is the figure least disturbed by other work.
    python_calls = {line: [] for line, _, _ in TYPICAL}
    c_calls = {line: [] for line, _, _ in TYPICAL}
    floor = []
    for _ in range(args.runs):
        for line, _, name in TYPICAL:
            python_calls[line] += per_call_ns(f"eval({line!r}, 6.0)", "from tolvanex import eval")
            c_calls[line] += c_call_ns(args.build, name)
        floor += per_call_ns("copysign(x, 6.0)", "from math import copysign; x = 1.5")
    print(f"one call, ns: least and median of {args.runs} rounds of 7 timings of 20,000 calls, and of"
          f" tvx_eval's 7 repetitions (evaluator_bench), in turn;")
    print(f"  math.copysign, a C call that does next to nothing, {min(floor):.0f} ({statistics.median(floor):.0f})")
    for line, python_form, _ in TYPICAL:
        ours = python_calls[line]
        figures = f"  {line:44} tolvanex.eval {min(ours):4.0f} ({statistics.median(ours):4.0f})"
        if c_calls[line]:
            c = c_calls[line]
            figures += f"   tvx_eval {min(c):4.0f} ({statistics.median(c):4.0f}), {min(ours) - min(c):+4.0f}"
        if python_form is not None:
            peer = per_call_ns(f"eval({python_form!r})", "", number=2000)
            figures += f"   Python eval {min(peer):5.0f}"
        print(figures)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--lines", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--calls-only", action="store_true", help="time one call alone, not the corpus")
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    import tolvanex

    print(f"{sys.executable} {sys.version.split()[0]}, tolvanex {tolvanex.__version__} from {tolvanex.__file__}")
    if not args.calls_only:
        corpus_times(tolvanex, args)
    call_times(args)

if __name__ == "__main__":
    main()
