#!/usr/bin/env python3
"""Instructions per evaluation of every line of bench/pairs.h, counted by
callgrind inside evalLine alone (the difference between 2N and N
evaluations), and each quirky line's ratio to its plain
twin. Instruction counts do not drift with the load of the machine.

    bench/instructions.py [--build build-release] [--times 20] [FILTER]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile


def instructions(program, name, times):
    """Instructions of `times` evaluations of the line `name`, inside evalLine."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}",
                        "--toggle-collect=tvx::evalLine*", program, name, str(times)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out) as f:
            summary = re.search(r"^summary:\s+(\d+)", f.read(), re.M)
        return int(summary.group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-release")
    parser.add_argument("--times", type=int, default=20)
    parser.add_argument("filter", nargs="?", default="")
    args = parser.parse_args()
    program = os.path.join(args.build, "bench", "evaluate_times")
    names = subprocess.run([program, "--list"], check=True, stdout=subprocess.PIPE, text=True).stdout.split()
    counts = {}
    for name in names:
        if args.filter not in name:
            continue
        # The difference leaves out what the first evaluation alone pays (storage kept from line to line).
        counts[name] = (instructions(program, name, 2 * args.times) - instructions(program, name, args.times)) / args.times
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
