"""Memory running out: every call raises MemoryError, and the process goes
on. Each case runs in a process of its own under RLIMIT_AS, a little above
what it has mapped when the call begins."""

import os
import signal
import subprocess
import sys
import textwrap

import pytest

# AddressSanitizer's runtime, preloaded into the interpreter of a sanitized
# build, maps terabytes of shadow memory: no RLIMIT_AS can hold it.
pytestmark = pytest.mark.skipif("asan" in os.environ.get("LD_PRELOAD", ""),
                                reason="RLIMIT_AS cannot be set under AddressSanitizer")

SETUP = textwrap.dedent("""
    import itertools, resource, tolvanex
    try:
        import numpy  # imported before the limit, as eval_array would import it
    except ImportError:
        pass
    big = "pie(2)" * 8_000_000  # 48 MB, which every way of reading copies at least once
    def limited(call):
        pages = int(open("/proc/self/statm").read().split()[0])
        room = pages * resource.getpagesize() + (24 << 20)
        resource.setrlimit(resource.RLIMIT_AS, (room, resource.RLIM_INFINITY))
        try:
            call()
        except MemoryError:
            print("MemoryError")
        else:
            print("no error")
        finally:
            resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
        print(tolvanex.eval("2(1+2)^2"))
""")

CALLS = {
    "eval": "tolvanex.eval(big)",
    "rewrite": "tolvanex.rewrite(big)",
    "notes": "tolvanex.notes(big)",
    "Session.eval": "s = tolvanex.Session(res=3); limited(lambda: s.eval(big)); print(s.res)",
    "eval_many": "tolvanex.eval_many(['1', big, '2'])",
    "eval_many unchained": "tolvanex.eval_many(['1', big], chain=False)",
    "notes_many": "tolvanex.notes_many(['3,5', big])",
    "eval_array": "tolvanex.eval_array(itertools.chain(['1'], [big]))",
    "eval_array of endless lines": "tolvanex.eval_array(itertools.repeat('1'))",
    "eval_many of endless lines": "tolvanex.eval_many(itertools.repeat('1'))",
}


@pytest.mark.parametrize("name", CALLS)
def test_memory_error_and_the_process_goes_on(name):
    if name.startswith("eval_array"):
        pytest.importorskip("numpy")
    call = CALLS[name]
    script = SETUP + (call if call.startswith("s =") else f"limited(lambda: {call})")
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             start_new_session=True, text=True)
    try:
        out, err = child.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        pytest.fail(f"{name} went on with no memory")
    assert (child.returncode, err) == (0, "")
    assert out.split() == ["MemoryError", "18.0"] + (["3.0"] if name == "Session.eval" else [])
