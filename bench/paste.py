#!/usr/bin/env python3
"""A long line pasted into the console at a pseudo-terminal: the time from the
paste to the "Line too long" message, and the program's peak memory (VmHWM)
before and after, as the median of a few runs.

    bench/paste.py [--program build/tolvanex] [--chars 200000] [--runs 3]
"""
import argparse
import os
import pty
import select
import statistics
import sys
import time


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def read_until(fd, text, seen, timeout=600):
    deadline = time.monotonic() + timeout
    while text not in seen:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise SystemExit(f"no {text!r} in time")
        seen += os.read(fd, 65536)
    return seen[seen.index(text) + len(text):]


def one_run(program, chars):
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(TERM="xterm", TOLVANEX_HISTORY="")
        os.execv(program, [program])
    rest = read_until(fd, b"Enter arithmetic data:\r\n", b"")
    time.sleep(0.2)  # the editor takes the terminal
    before = peak_kb(pid)
    line = b"1" + b"0" * chars + b"\r"
    start = time.monotonic()
    os.set_blocking(fd, False)
    done = 0
    while done < len(line):
        readable, writable, _ = select.select([fd], [fd], [], 60)
        if readable:
            rest += os.read(fd, 65536)
        if writable:
            try:
                done += os.write(fd, line[done:done + 4096])
            except BlockingIOError:
                pass
    os.set_blocking(fd, True)
    read_until(fd, b"Line too long", rest)
    seconds = time.monotonic() - start
    after = peak_kb(pid)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    os.close(fd)
    return seconds, before, after


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build/tolvanex")
    parser.add_argument("--chars", type=int, default=200000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    runs = [one_run(os.path.abspath(args.program), args.chars) for _ in range(args.runs)]
    seconds = statistics.median(r[0] for r in runs)
    before = statistics.median(r[1] for r in runs)
    after = statistics.median(r[2] for r in runs)
    print(f"{args.program}: {args.chars} characters pasted in {seconds:.3f} s; "
          f"peak memory {before} kB before, {after} kB after (+{after - before} kB)")


if __name__ == "__main__":
    sys.exit(main())
