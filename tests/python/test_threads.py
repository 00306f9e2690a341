"""eval_many from many threads at once, and other threads running while it evaluates."""

import struct
import sys
import threading

import tolvanex
from programs import as_str, corpus_files, random_lines

LINES = [as_str(line) for lines in corpus_files().values() for line in lines]
LINES += [as_str(line) for line in random_lines(20000, seed=8)]


def bits(values):
    return [struct.pack("<d", value) for value in values]  # NANs and their signs compared too


def test_eight_threads_give_one_threads_results():
    expected = bits(tolvanex.eval_many(LINES))
    start = threading.Barrier(8)
    results = [None] * 8

    def work(index):
        start.wait()
        results[index] = bits(tolvanex.eval_many(LINES))

    threads = [threading.Thread(target=work, args=(i,)) for i in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert all(result == expected for result in results)


def test_other_threads_run_while_lines_are_evaluated():
    # With the switch interval this long, a thread waiting for the GIL gets it
    # only when the running thread lets go of it.
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000.0)
    try:
        go = threading.Lock()
        go.acquire()
        ran = []
        other = threading.Thread(target=lambda: go.acquire() and ran.append(True))
        other.start()  # it waits for `go`, without the GIL
        go.release()  # now it waits for the GIL
        for _ in range(50):
            tolvanex.eval_many(LINES)
            if ran:
                break
        assert ran, "eval_many kept the GIL"
        other.join()
    finally:
        sys.setswitchinterval(interval)
