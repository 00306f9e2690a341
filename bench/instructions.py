#!/usr/bin/env python3
"""Instructions per evaluation of every line of bench/pairs.h, counted by
callgrind inside measured() (the difference between 2N and N evaluations),
and each quirky line's ratio to its plain twin. Instruction counts do not
drift with the load of the machine.

    bench/instructions.py [--build build-release] [--times 20] [FILTER]
"""
import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from line_instructions import per_evaluation, program_in  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-release")
    parser.add_argument("--times", type=int, default=20)
    parser.add_argument("filter", nargs="?", default="")
    args = parser.parse_args()
    program = program_in(args.build)
    names = subprocess.run([program, "--pairs"], check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    counts = {}
    for name in names:
        if args.filter not in name:
            continue
        counts[name] = per_evaluation(program, ["pair", name], args.times)
    worst = 0.0
    for name, count in counts.items():
        line = f"{name:40} {count:12,.0f}"
        if name.endswith("/quirky") and name[:-len("quirky")] + "plain" in counts:
            ratio = count / counts[name[:-len("quirky")] + "plain"]
            worst = max(worst, ratio)
            line += f"   {ratio:5.2f} x plain"
        print(line)
    print(f"worst ratio {worst:.2f}")


if __name__ == "__main__":
    sys.exit(main())
