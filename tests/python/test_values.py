"""Values and rewritten texts against tolvanex-batch, res carried as it carries it."""

import math
import os
import struct
import threading
import weakref

import pytest

import tolvanex
from programs import as_bytes, as_str, batch, corpus_files, random_lines

SOURCES = {**corpus_files(), "random lines": random_lines(3000, seed=25)}


def bits(values):
    return [struct.pack("<d", value) for value in values]  # NANs compared too


def first_differences(pairs, limit=5):
    return [pair for pair in pairs if pair[1] != pair[2]][:limit]


@pytest.mark.parametrize("name", SOURCES)
def test_rewrite_and_eval_as_the_batch(name):
    lines = SOURCES[name]
    shown = [row.split(b"\t", 1) for row in batch(lines, "-t")]
    plain = batch(lines)
    assert len(shown) == len(plain) == len(lines)
    rewritten, evaluated = [], []
    prev_shown = prev_plain = 0.0
    for line, (value, text), value_plain in zip(lines, shown, plain):
        prev_shown, ours = tolvanex.rewrite(as_str(line), prev_shown)
        rewritten.append((line, (value, text), (tolvanex.format(prev_shown).encode(), as_bytes(ours))))
        prev_plain = tolvanex.eval(as_str(line), prev=prev_plain)
        evaluated.append((line, value_plain, tolvanex.format(prev_plain).encode()))
    assert first_differences(rewritten) == []
    assert first_differences(evaluated) == []


@pytest.mark.parametrize("name", SOURCES)
def test_eval_many_and_session_chain_res_as_the_batch(name):
    lines = SOURCES[name]
    expected = batch(lines)
    texts = [as_str(line) for line in lines]
    assert [tolvanex.format(v).encode() for v in tolvanex.eval_many(texts)] == expected
    session = tolvanex.Session()
    assert [tolvanex.format(session.eval(text)).encode() for text in texts] == expected
    assert tolvanex.format(session.res).encode() == (expected[-1] if expected else b"0")


def test_res_carried_over():
    assert tolvanex.eval_many(["2(1+2)^2", "res/4", "res-res"]) == [18.0, 4.5, 0.0]
    assert tolvanex.eval_many(["res+1", "res*2"], prev=5) == [6.0, 12.0]
    assert tolvanex.eval_many(["res+1", "res*2"], 5) == [6.0, 12.0]
    assert tolvanex.eval_many([]) == []
    session = tolvanex.Session(res=6)
    assert session.eval("2(1+2)^2-res/4") == 16.5
    assert session.res == 16.5
    session.res = 2
    assert session.rewrite("3res") == (6.0, "3*res+(0)")
    assert session.res == 6.0
    assert session.notes("3,5+res") and session.res == 6.0  # notes leave res alone
    assert tolvanex.eval("res", 7) == tolvanex.eval("res", prev=7.0) == 7.0


def test_eval_many_takes_any_iterable_in_blocks():
    lines = ["res+1"] * 10001  # more than two of the blocks the lines are read in
    expected = [float(n) for n in range(1, 10002)]
    assert tolvanex.eval_many(lines) == expected
    assert tolvanex.eval_many(tuple(lines)) == expected
    assert tolvanex.eval_many(line for line in lines) == expected
    assert tolvanex.eval_many(map(str.strip, lines)) == expected

    class Column:  # a data frame's column: iterable, not a list
        def __init__(self, values):
            self.values = values

        def __iter__(self):
            return iter(self.values)

    assert tolvanex.eval_many(Column(["2x3", "res+1"])) == [6.0, 7.0]

    class Text(str):
        pass

    assert tolvanex.eval_many([Text("2x3")]) == [6.0]


def test_a_list_changed_while_it_is_read():
    # An item whose type is named NAType is asked for its module, which here
    # runs Python code in the middle of a block: it replaces the whole list.
    class Text(str):
        pass

    first = Text("1+1")
    held = []

    class Meta(type):
        @property
        def __module__(cls):
            lines[:] = ["no", "more", "2", "res*10"]  # drops the first line
            held.append(alive() is not None)
            return "pandas._libs.missing"

    alive = weakref.ref(first)
    lines = [first, Meta("NAType", (), {})(), *["res+1"] * 5000]
    del first
    values = tolvanex.eval_many(lines, missing="nan")
    # The lines read are held until evaluated, and the length is asked again
    # for every item: the list is read as its iterator reads it.
    assert held == [True] and alive() is None
    assert bits(values) == bits([2.0, math.nan, 2.0, 20.0])


def test_failures_while_iterating_reach_the_caller():
    def lines():
        yield from ["1"] * 5000
        raise OSError("disk gone")

    with pytest.raises(OSError, match="disk gone"):
        tolvanex.eval_many(lines())
    with pytest.raises(TypeError, match="item 5000 is bytes"):
        tolvanex.eval_many(["1"] * 5000 + [b"1"])


def test_lines_of_any_length():
    long_line = "1" + "+1" * 50000
    assert tolvanex.eval(long_line) == 50001.0
    assert tolvanex.rewrite(long_line) == (50001.0, long_line + "+(0)")
    assert tolvanex.eval_many([long_line, "res*2"]) == [50001.0, 100002.0]
    assert tolvanex.Session().eval(long_line) == 50001.0


def test_brackets_to_any_depth():
    """Depth costs heap, not stack: 5 million levels on the main thread (a
    tenth of that under AddressSanitizer, twenty times slower), and the
    deepest lines the programs read on a thread with a 64 KiB stack."""
    depth = 500_000 if "asan" in os.environ.get("LD_PRELOAD", "") else 5_000_000
    line = "s" + "(" * depth + "1" + ")" * depth  # read the general way
    assert tolvanex.eval(line) == 1.0
    assert tolvanex.rewrite(line) == (1.0, line + "+(0)")
    notes = tolvanex.notes(line)
    assert [(n.kind, n.column, n.value) for n in notes] == [("name_passed_over", 1, 1.0)]
    unended = "s" + "(" * depth + "lb(2)" + ")" * depth  # the name's "b" has no partner, deepest down
    assert [(n.kind, n.column) for n in tolvanex.notes(unended)] == [("name_never_ends", depth + 2)]

    results = []
    deepest = ["s" + "(" * 998 + "1" + ")" * 998, "s(" + "sin(" * 399 + "2" + ")" * 400,
               "s(" + "_(" * 665 + "2" + ")" * 666]

    def read():
        for text in deepest:
            results.append((tolvanex.eval(text), tolvanex.rewrite(text)[0], len(tolvanex.notes(text))))

    previous = threading.stack_size(64 * 1024)
    try:
        thread = threading.Thread(target=read)
        thread.start()
        thread.join()
    finally:
        threading.stack_size(previous)
    assert results == [(1.0, 1.0, 1), (2.0, 2.0, 400), (-2.0, -2.0, 1)]


@pytest.mark.parametrize("length", [505, 506, 507, 508, 509, 510, 1001])
def test_rewritten_texts_around_the_first_buffer(length):
    line = ("1+" * length)[:length]
    if line.endswith("+"):
        line = line[:-1] + "2"
    value, text = tolvanex.rewrite(line)
    assert text == line + "+(0)"
    assert len(text) == length + 4
    assert value == tolvanex.eval(line)


def test_bytes_beyond_utf8_as_read_with_surrogateescape():
    line = b"\xff2+3\xe9(4)"
    expected = batch([line], "-t")[0].split(b"\t", 1)
    value, text = tolvanex.rewrite(as_str(line))
    assert [tolvanex.format(value).encode(), as_bytes(text)] == expected
    assert tolvanex.eval("2é+1") == tolvanex.eval(as_str("2é+1".encode())) == float(batch(["2é+1".encode()])[0])
    assert tolvanex.eval("5\x003") == 5.0  # a NUL ends the line, as in the programs
