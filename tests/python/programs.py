"""The programs and the lines the module's tests compare it with: the build's
tolvanex-batch and tolvanex-pt, the fuzz corpus, and random lines."""

import os
import pathlib
import random
import subprocess

BATCH = os.environ["TVX_BATCH"]
CONSOLE_PT = os.environ["TVX_CONSOLE_PT"]
CORPUS = pathlib.Path(os.environ["TVX_FUZZ_DIR"]) / "corpus"
MAX_LINE = 1999  # the programs refuse a longer line; the module evaluates it


def as_str(line: bytes) -> str:
    """A line as Python reads it from a file opened with errors="surrogateescape"."""
    return line.decode("utf-8", "surrogateescape")


def as_bytes(text: str) -> bytes:
    return text.encode("utf-8", "surrogateescape")


def split_lines(data: bytes) -> list[bytes]:
    """The lines of a file as the programs read them: up to each LF, a CR
    before it dropped, the last line with or without its LF."""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return [line[:-1] if line.endswith(b"\r") else line for line in lines]


def corpus_files() -> dict[str, list[bytes]]:
    """The lines of each file of the fuzz corpus that the programs take."""
    return {path.name: [line for line in split_lines(path.read_bytes()) if len(line) <= MAX_LINE]
            for path in sorted(CORPUS.iterdir())}


# A sanitizer's runtime preloaded into Python is not for the programs, which
# have their own linked in.
PROGRAM_ENVIRONMENT = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}


def run(command: list[str], lines: list[bytes], env: dict[str, str] | None = None) -> subprocess.CompletedProcess:
    return subprocess.run(command, input=b"".join(line + b"\n" for line in lines), capture_output=True,
                          check=True, env={**PROGRAM_ENVIRONMENT, **(env or {})})


def batch(lines: list[bytes], *options: str) -> list[bytes]:
    """tolvanex-batch's output lines for `lines`."""
    return split_lines(run([BATCH, *options], lines).stdout)


def random_lines(count: int, seed: int) -> list[bytes]:
    """Lines of the language's own pieces and of others, of 0 to 80 pieces."""
    rng = random.Random(seed)
    pieces = ["1", "2", "7", "0", "12.5", ".5", "3.", "1E3", "2E-2", "1E999", "1E-999", "+", "-", "*", "/", "^",
              "x", "_", "(", ")", "[", "]", "{", "}", "pi", "e", "res", "sin", "cos", "rad", "b", " ", ",", "=",
              "a", "é", "\xff", "\0", "\t"]
    weights = [6, 6, 3, 3, 3, 1, 1, 1, 1, 1, 1, 5, 5, 4, 4, 3, 1, 2, 4, 4, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1,
               1, 1, 1, 1, 1]
    lines = []
    for _ in range(count):
        text = "".join(rng.choices(pieces, weights, k=rng.randint(0, 80)))
        lines.append(text.encode("latin-1") if "\xff" in text else text.encode())
    return lines
