#!/usr/bin/env python3
"""Every one-character departure from a line in the usual notation: each
character of a set put in at every place of the line, and in place of each
of its characters, counted by callgrind as bench/instructions.py counts
(the difference between 2N and N evaluations) against the line itself. It
prints the departures past a ratio, the worst by character and the share
of departures within each bound.

    bench/departures.py [--build build-release] [--line LINE] [--over 2.0] [--jobs 8]
"""
import argparse
import collections
import concurrent.futures
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from line_instructions import per_evaluation, program_in  # noqa: E402

# Blanks, separators, brackets of each kind, the marker, the operators,
# letters of the keywords and names, the exponent and a digit.
CHARACTERS = " \t,;:.=_()[]{}+-*/^xXEeiprsabgt0"
TIMES = 20


def per_line(program, line):
    return per_evaluation(program, ["value", line], TIMES)


def departures(line):
    """(description, line) for each insertion and each replacement."""
    for at in range(len(line) + 1):
        for c in CHARACTERS:
            yield f"{c!r} put in at {at}", line[:at] + c + line[at:]
    for at in range(len(line)):
        for c in CHARACTERS:
            if c != line[at]:
                yield f"{c!r} in place of {line[at]!r} at {at}", line[:at] + c + line[at + 1:]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build-release")
    ap.add_argument("--line", default="12.5+7*3-4/2")
    ap.add_argument("--over", type=float, default=2.0, help="print the departures past this ratio")
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    args = ap.parse_args()
    program = program_in(args.build)
    plain = per_line(program, args.line)
    cases = list(departures(args.line))
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        counts = list(pool.map(lambda case: per_line(program, case[1]), cases))
    ratios = [count / plain for count in counts]
    print(f"{args.line!r}: {plain:,.0f} instructions; {len(cases)} departures")
    worst = collections.defaultdict(float)
    for (what, line), ratio in zip(cases, ratios):
        worst[what.split(" ")[0]] = max(worst[what.split(" ")[0]], ratio)
        if ratio > args.over:
            print(f"  {ratio:5.2f}  {what:28} {line!r}")
    print("worst by character: " + ", ".join(f"{c} {r:.2f}" for c, r in sorted(worst.items(), key=lambda x: -x[1])))
    for bound in (1.3, 2.0, 3.0):
        share = sum(r <= bound for r in ratios) / len(ratios)
        print(f"within {bound} times: {share:.1%}")
    print(f"worst {max(ratios):.2f}")


if __name__ == "__main__":
    sys.exit(main())
