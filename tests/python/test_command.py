"""python3 -m tolvanex against tolvanex-batch: the same bytes on standard
output, the same notes and messages on standard error (the program's name
aside), the same exit status."""

import subprocess
import sys

import pytest

from programs import BATCH, CORPUS, MAX_LINE, PROGRAM_ENVIRONMENT, random_lines


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    folder = tmp_path_factory.mktemp("lines")
    lines = random_lines(3000, seed=71)
    ends = [b"\n", b"\r\n", b"\r\r\n"]
    mixed = b"".join(line + ends[i % 3] for i, line in enumerate(lines)) + b"res*2\r"  # no LF at the end
    (folder / "mixed").write_bytes(mixed)
    (folder / "long").write_bytes(b"1+1\n" + b"2" * MAX_LINE + b"\n" + b"3" * (MAX_LINE + 1) + b"\r\nres+1\n")
    (folder / "every-kind").write_bytes((CORPUS / "notes-of-every-kind").read_bytes())
    return folder


def both(arguments, stdin=b"", cwd=None):
    """(status, output, errors) of tolvanex-batch and of python3 -m tolvanex."""
    runs = []
    for command in ([BATCH], [sys.executable, "-m", "tolvanex"]):
        done = subprocess.run(command + arguments, input=stdin, capture_output=True, cwd=cwd, timeout=120,
                              env=PROGRAM_ENVIRONMENT if command == [BATCH] else None)
        runs.append((done.returncode, done.stdout, done.stderr.replace(b"python3 -m tolvanex:", b"tolvanex-batch:")))
    return runs


@pytest.mark.parametrize("options", [[], ["-t"], ["-w"], ["--digits=6"], ["-t", "-w", "--digits", "17"],
                                     ["--warn", "--digits=1"]], ids=" ".join)
@pytest.mark.parametrize("names", [["mixed"], ["long"], ["every-kind", "mixed"], ["long", "absent", "-"]],
                         ids=" ".join)
def test_files_as_the_batch(files, options, names):
    batch, ours = both(options + names, stdin=b"res+1\n4,5", cwd=files)
    assert batch == ours


@pytest.mark.parametrize("arguments", [
    ["-e", "2(1+2)^2", "-e", "res/4"],
    ["-e", "1\n2\r\n3,5\r\r\n", "--expression=res*2\n", "-w", "-t"],
    ["-e", "", "-e", "3" * (MAX_LINE + 1), "-e", "res+1"],
    ["-e", "2", "-", "-e", "res"],  # standard input after the expressions, where it is named
], ids=repr)
def test_expressions_and_standard_input(arguments):
    batch, ours = both(arguments, stdin=b"res*10\n3,5+res\r\n")
    assert batch == ours


def test_standard_input_alone():
    data = b"".join(line + b"\n" for line in random_lines(500, seed=72)) + b"3" * (MAX_LINE + 1) + b"\n1,5"
    for options in ([], ["-w"], ["-t"]):
        batch, ours = both(options, stdin=data)
        assert batch == ours


def test_help_version_and_bad_options():
    done = subprocess.run([sys.executable, "-m", "tolvanex", "--help"], capture_output=True, text=True, check=True)
    assert "tolvanex-batch" in done.stdout and "--digits" in done.stdout and "-e EXPR" in done.stdout
    done = subprocess.run([sys.executable, "-m", "tolvanex", "--version"], capture_output=True, text=True, check=True)
    assert done.stdout.startswith("python3 -m tolvanex (Tolvanex) 1.")
    for bad in (["--digits=0"], ["--digits=18"], ["--digits=x"], ["-q"], ["-e"]):
        done = subprocess.run([sys.executable, "-m", "tolvanex", *bad], capture_output=True, text=True,
                              input="1\n")
        assert (done.returncode, done.stdout) == (2, ""), bad
        assert done.stderr.startswith("usage: python3 -m tolvanex")


def test_a_closed_output_is_a_failure():
    reader = subprocess.Popen([sys.executable, "-m", "tolvanex"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
    reader.stdout.close()
    _, errors = reader.communicate(b"1+1\n" * 100000, timeout=120)
    assert reader.returncode == 1
    assert errors.decode().splitlines() == ["python3 -m tolvanex: write error: Broken pipe"]
