#!/usr/bin/env python3
"""Instructions per evaluation, counted by callgrind inside measured(), of the
typical lines of evaluator_bench and of lines that take the general way: the
figures to compare two builds by, which do not drift as the clock does.

    bench/line_instructions.py [--build build-release] [--count 2000]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile

LINES = [
    ("value", "2(1+2)^2-res/4"),
    ("value", "2*(1+2)^2-6/4"),
    ("value", "12.5+7*3-4/2"),
    ("value", "[3.5+2(4-1)]^2/{7-res}"),
    ("value", "sin(30)*2pi+rad(3)^_2"),
    ("value", "((1.25E3-17)*3.5+[8/3]^2)/(2pi-e)+res*_4"),
    ("text", "2(1+2)^2-res/4"),
    ("text", "12.5+7*3-4/2"),
    # The general way (the lines with "(2) +1", blanks after a group, take
    # the one pass since 21 December 2026, and so do "pie(2)+res 2" and
    # "2pie(3)-res 2*(1+(2-3))" since "res 2" is read there; after "res"
    # a blank before "(" is still the general way's).
    ("value", "pie(2)+res (2)"),
    ("value", "(2) +1*sin(30)^2-[4(5-res)]/2"),
    ("value", "2pie(3)-res (2)*(1+(2-3))"),
    ("text", "(2) +1*sin(30)^2-[4(5-res)]/2"),
]


def collected(program, args):
    """callgrind's count of the instructions inside measured() for one run of
    `program` (bench/line_instructions.cpp) with `args`."""
    with tempfile.TemporaryDirectory() as work:
        run = subprocess.run(["valgrind", "--tool=callgrind", "--toggle-collect=measured",
                              f"--callgrind-out-file={os.path.join(work, 'callgrind.out')}", program, *args],
                             capture_output=True, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", run.stderr).group(1))


def per_evaluation(program, args, times):
    """Instructions of one evaluation of `args` (without the count): the
    difference between 2 * times and times evaluations, which leaves out
    what the first alone pays (storage kept from line to line)."""
    twice, once = (collected(program, [*args, str(n)]) for n in (2 * times, times))
    return (twice - once) / times


def program_in(build):
    program = os.path.join(build, "bench", "line_instructions")
    if not os.access(program, os.X_OK):
        sys.exit(f"{program} is missing: build the target line_instructions (Release)")
    return program


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-release")
    ap.add_argument("--count", type=int, default=2000)
    args = ap.parse_args()
    program = program_in(args.build)
    for mode, line in LINES:
        print(f"{mode:5}  {line:45}  {collected(program, [mode, line, str(args.count)]) / args.count:10.1f}")


if __name__ == "__main__":
    main()
