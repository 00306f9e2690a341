"""The stubs as a type checker reads them: mypy --strict passes a program
that makes each call, and refuses each misuse of another."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

import pytest

import tolvanex

HERE = pathlib.Path(__file__).parent / "typing"
MYPY = shutil.which("mypy") or "/usr/bin/mypy"
pytestmark = pytest.mark.skipif(not os.path.exists(MYPY), reason="mypy is not installed (Debian's mypy)")


def mypy(script, tmp_path):
    # The package that the tests import, wherever it is: the build's or an installed one.
    # mypy reads the stubs and loads nothing of the module: no sanitizer's runtime for it.
    environment = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
    environment["MYPYPATH"] = str(pathlib.Path(tolvanex.__file__).parents[1])
    return subprocess.run([MYPY, "--strict", "--cache-dir", str(tmp_path), "--no-error-summary", str(script)],
                          capture_output=True, text=True, env=environment, timeout=300)


def test_each_call_passes_strict_checking_and_runs(tmp_path):
    checked = mypy(HERE / "uses.py", tmp_path)
    assert (checked.returncode, checked.stdout) == (0, "")
    subprocess.run([sys.executable, str(HERE / "uses.py")], check=True, capture_output=True)


def test_each_misuse_is_refused(tmp_path):
    checked = mypy(HERE / "misuses.py", tmp_path)
    refused = sorted({int(number) for number in re.findall(r"misuses\.py:(\d+): error", checked.stdout)})
    calls = [number for number, line in enumerate((HERE / "misuses.py").read_text().splitlines(), 1)
             if line.startswith("tolvanex.")]
    assert refused == calls and len(calls) == 10, checked.stdout
