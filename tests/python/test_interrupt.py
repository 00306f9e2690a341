"""Ctrl-C during eval_many: the lines are evaluated a block at a time, and
between blocks a pending signal's handler runs, so that KeyboardInterrupt
ends the call and nothing it held is kept."""

import itertools
import os
import signal
import subprocess
import sys
import textwrap
import threading
import tracemalloc
import weakref

import pytest

import tolvanex


class Text(str):
    """A line that can be watched: a weak reference tells when it is let go."""


def block_starts(lengths):
    """The items with which eval_many begins a block: the items before such an
    item have been let go when it is asked for."""
    watched = []
    starts = []

    def make(index):
        line = Text("1" * lengths[index])
        watched.append(weakref.ref(line))
        return line

    def lines():
        for index in range(len(lengths)):
            if index == 0 or watched[index - 1]() is None:
                starts.append(index)
            yield make(index)

    tolvanex.eval_many(lines())
    assert all(ref() is None for ref in watched)
    return starts


@pytest.mark.parametrize("lengths, expected", [
    ([1] * 10000, [0, 4096, 8192]),  # at most 4096 lines a block
    ([1024] * 200, [0, 64, 128, 192]),  # the 64th line brings the text to 64 KiB
    ([1023] + [1024] * 200, [0, 65, 129, 193]),  # after 64 lines 1 byte short of it
    ([100000, 1, 1], [0, 1]),  # a long line is a block of its own
])
def test_blocks_end_by_lines_or_bytes(lengths, expected):
    assert block_starts(lengths) == expected


@pytest.fixture
def ctrl_c_raises():
    """Python's own handler of SIGINT, whatever this process was started
    with: a shell starts a command in the background with SIGINT ignored,
    and Python then keeps ignoring it."""
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    yield
    signal.signal(signal.SIGINT, previous)


def interrupt_when(event):
    """Sends SIGINT to this process once `event` is set."""
    def send():
        event.wait()
        os.kill(os.getpid(), signal.SIGINT)

    sender = threading.Thread(target=send)
    sender.start()
    return sender


def test_ctrl_c_ends_a_long_list_before_its_end(ctrl_c_raises):
    line = "2(1+2)^2-res/4"
    long_list = [line] * 1_000_000  # about half a second of lines
    started = threading.Event()

    def head():
        started.set()
        yield "1"

    def interrupted():
        started.clear()
        sender = interrupt_when(started)
        tail = iter(["1"])  # no Python code, which would see the signal itself
        with pytest.raises(KeyboardInterrupt):
            tolvanex.eval_many(itertools.chain(head(), long_list, tail))
        sender.join()
        assert next(tail, None) == "1", "the whole list was evaluated"

    references = sys.getrefcount(line), sys.getrefcount(long_list)
    tracemalloc.start()
    try:
        interrupted()
        held = tracemalloc.get_traced_memory()[0]
        for _ in range(3):
            interrupted()
        # The values of the blocks done, the lines and the iterator are let go.
        assert tracemalloc.get_traced_memory()[0] - held < 64 * 1024
    finally:
        tracemalloc.stop()
    assert (sys.getrefcount(line), sys.getrefcount(long_list)) == references


def test_a_handler_that_raises_nothing_lets_the_call_go_on():
    calls = []
    previous = signal.signal(signal.SIGINT, lambda number, frame: calls.append(number))
    try:
        started = threading.Event()

        def lines():
            started.set()
            yield from itertools.repeat("res+1", 300_000)

        sender = interrupt_when(started)
        values = tolvanex.eval_many(lines())
        sender.join()
    finally:
        signal.signal(signal.SIGINT, previous)
    assert calls == [signal.SIGINT]
    assert values[-1] == 300_000.0


# An endless iterator in a process of its own, with little memory, so that a
# call that never ends fails the test rather than the machine.
ENDLESS = textwrap.dedent("""
    import itertools, os, resource, signal, threading, time
    import tolvanex
    if "asan" not in os.environ.get("LD_PRELOAD", ""):  # its shadow memory needs more
        resource.setrlimit(resource.RLIMIT_AS, (2 << 30, 2 << 30))
    signal.signal(signal.SIGINT, signal.default_int_handler)  # even if started ignoring it
    sent = []
    def send():
        time.sleep(0.3)
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)
    threading.Thread(target=send).start()
    try:
        tolvanex.eval_many(itertools.repeat("1+1"))
    except KeyboardInterrupt:
        print(f"{time.monotonic() - sent[0]:.6f}")
""")


def test_ctrl_c_ends_an_endless_iterator():
    child = subprocess.Popen([sys.executable, "-c", ENDLESS], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             start_new_session=True)
    try:
        out, err = child.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        os.killpg(child.pid, signal.SIGKILL)
        child.communicate()
        pytest.fail("eval_many of an endless iterator went on after SIGINT")
    assert child.returncode == 0, err.decode()
    answered_after = float(out)
    assert 0 <= answered_after < 10  # in practice milliseconds
