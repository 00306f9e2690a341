#!/usr/bin/env python3
"""Changes one bound or comparison in evaluator/ at a time and runs the
evaluator's tests on each change: a change that alters some result must make
a test fail. Prints each surviving change; the rest were caught.

    tests/mutation/mutate.py [--sample N] [--seed S] [--only PATH-PART]

Works on a copy of the tree, so the checkout is never touched. Slow: each
change rebuilds and runs the evaluator, differential and corpus tests.
"""
import argparse
import pathlib
import random
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
TARGETS = ["evaluator_tests", "console_tests", "differential_tests", "fuzz_corpus_tests"]
# Comparisons written with spaces around them (never template brackets),
# and whole integer literals outside strings and comments.
PATTERNS = [
    (re.compile(r"(?<= )<(?= )"), ["<="]),
    (re.compile(r"(?<= )<=(?= )"), ["<"]),
    (re.compile(r"(?<= )>(?= )"), [">="]),
    (re.compile(r"(?<= )>=(?= )"), [">"]),
    (re.compile(r"(?<= )==(?= )"), ["!="]),
    (re.compile(r"(?<![\w.'\"])\d+(?![\w.'\"])"), None),  # n -> n + 1, n - 1
]


def code_part(line):
    """The line without a trailing comment and with strings blanked."""
    line = re.sub(r'"(\\.|[^"\\])*"', lambda m: " " * len(m.group(0)), line)
    line = re.sub(r"'(\\.|[^'\\])*'", lambda m: " " * len(m.group(0)), line)
    cut = line.find("//")
    return line if cut < 0 else line[:cut]


def mutants():
    for path in sorted((ROOT / "evaluator").glob("*.[ch]*")):
        lines = path.read_text().splitlines(keepends=True)
        for number, line in enumerate(lines):
            if line.lstrip().startswith(("#", "//")) or "static_assert" in line:
                continue
            code = code_part(line)
            for pattern, replacements in PATTERNS:
                for m in pattern.finditer(code):
                    options = replacements or [str(int(m.group(0)) + 1), str(max(int(m.group(0)) - 1, 0))]
                    for new in options:
                        if new == m.group(0):
                            continue
                        changed = line[: m.start()] + new + line[m.end():]
                        yield path.relative_to(ROOT), number, changed, f"{m.group(0)} -> {new}"


def run(cmd, cwd, timeout):
    try:
        return subprocess.run(cmd, cwd=cwd, capture_output=True, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return -1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sample", type=int, default=60)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--only", default="", help="only files whose path holds this text")
    args = ap.parse_args()
    every = [m for m in mutants() if args.only in str(m[0])]
    random.Random(args.seed).shuffle(every)
    chosen = every[: args.sample]
    work = pathlib.Path(tempfile.mkdtemp(prefix="tvx-mutation-"))
    tree = work / "src"
    shutil.copytree(ROOT, tree, ignore=shutil.ignore_patterns(".git", "build*"))
    build = work / "build"
    # The library's own checks make a change that reads past the end of a
    # vector or a string fail at once, not only when the bytes there differ.
    configure = ["cmake", "-S", tree, "-B", build, "-DTVX_BENCH=OFF", "-DCMAKE_BUILD_TYPE=Release"]
    if run([*configure, "-DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS"], work, 600) != 0:
        sys.exit("configure failed")
    survived = 0
    print(f"{len(every)} possible changes; trying {len(chosen)}", flush=True)
    for path, number, changed, what in chosen:
        source = tree / path
        original = source.read_text()
        lines = original.splitlines(keepends=True)
        lines[number] = changed
        source.write_text("".join(lines))
        where = f"{path}:{number + 1}: {what}"
        if run(["cmake", "--build", build, "--parallel", "2", "--target", *TARGETS], work, 900) != 0:
            print(f"no build   {where}", flush=True)
        else:
            failed = any(run([build / "tests" / t], work, 120) != 0 for t in TARGETS)
            if not failed:
                survived += 1
                print(f"SURVIVED   {where}\n           {changed.strip()}", flush=True)
            else:
                print(f"caught     {where}", flush=True)
        source.write_text(original)
    print(f"tried {len(chosen)}, survived {survived}")


if __name__ == "__main__":
    main()
