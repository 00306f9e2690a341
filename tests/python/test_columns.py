"""Columns of lines as a data analyst has them: independent rows, missing
values, the lines of a file with their ends, numpy arrays and pandas Series,
notes as data, and what pickles."""

import math
import pickle
import struct
import subprocess
import sys
import tracemalloc

import pytest

import tolvanex
from programs import BATCH, PROGRAM_ENVIRONMENT, as_str, batch, corpus_files, random_lines

LINES = [as_str(line) for lines in corpus_files().values() for line in lines]
LINES += [as_str(line) for line in random_lines(3000, seed=34)]


def bits(values):
    return [struct.pack("<d", value) for value in values]  # NANs and their signs compared too


def comparable(pairs):
    """(row, Note) pairs with each value as its bits, so that NANs compare."""
    return [(row, note._replace(value=struct.pack("<d", note.value))) for row, note in pairs]


@pytest.mark.parametrize("prev", [0.0, 7.0, -0.0, math.inf])
def test_independent_rows_each_read_res_as_prev(prev):
    assert bits(tolvanex.eval_many(LINES, prev, chain=False)) == bits(tolvanex.eval(line, prev) for line in LINES)
    assert tolvanex.eval_many(["2(1+2)^2-res/4", "res+1", "res"], chain=False) == [18.0, 1.0, 0.0]
    assert tolvanex.eval_many(["1140", "2(1+2)^2-res/4"]) == [1140.0, -267.0]  # chained, as the batch
    assert tolvanex.eval_many(["1140", "2(1+2)^2-res/4"], chain=False) == [1140.0, 18.0]


def test_independent_rows_as_the_batch_with_res_set_before_each():
    lines = [line.encode() for line in ["2(1+2)^2-res/4", "res+1", "3res", "1/res"]] + random_lines(500, seed=3)
    # The batch reads every row after a line "5", which sets res to 5.
    expected = batch([piece for line in lines for piece in (b"5", line)])[1::2]
    texts = [as_str(line) for line in lines]
    assert [tolvanex.format(v).encode() for v in tolvanex.eval_many(texts, 5, chain=False)] == expected


def test_missing_values():
    pandas = pytest.importorskip("pandas")
    rows = ["2x3", None, "res+1", math.nan, "res*2", pandas.NA, "res"]
    values = tolvanex.eval_many(rows, missing="nan")
    assert [v for v in values if not math.isnan(v)] == [6.0, 7.0, 14.0, 14.0]  # res passes over them
    assert [i for i, v in enumerate(values) if math.isnan(v)] == [1, 3, 5]
    assert bits(tolvanex.eval_many(rows, 1, chain=False, missing="nan")) == bits(
        [6.0, math.nan, 2.0, math.nan, 2.0, math.nan, 1.0])
    assert tolvanex.notes_many(["3,5", None], missing="nan") == [(0, tolvanex.notes("3,5")[0])]
    for missing in [None, math.nan, pandas.NA]:
        with pytest.raises(TypeError, match=r"item 1 is .*missing='nan' gives nan"):
            tolvanex.eval_many(["1", missing])
    with pytest.raises(TypeError, match=r"item 1 is int"):  # only a missing value stands for a line
        tolvanex.eval_many(["1", 5], missing="nan")


@pytest.mark.parametrize("call", [tolvanex.eval_many, tolvanex.eval_array, tolvanex.notes_many])
def test_options_that_are_wrong(call):
    with pytest.raises(ValueError, match="missing must be 'raise'.*or 'nan'"):
        call(["1"], missing="skip")
    with pytest.raises(TypeError, match="'missing' must be str"):
        call(["1"], missing=None)
    with pytest.raises(TypeError, match="'chain' must be True or False, not int"):
        call(["1"], chain=0)
    with pytest.raises(TypeError, match="positional argument"):
        call(["1"], 0.0, False)


LINE_ENDS = b"1+1\r\nres*3\n\n2,5\r\r\nres-1\r"  # the last line ends with a CR alone


def test_lines_of_a_file_give_the_batch_values(tmp_path):
    path = tmp_path / "lines"
    data = b"".join(line + end for line, end in zip(random_lines(2000, seed=30), [b"\n", b"\r\n"] * 1000))
    for content in [data, LINE_ENDS]:
        path.write_bytes(content)
        expected = subprocess.run([BATCH, str(path)], capture_output=True, check=True,
                                  env=PROGRAM_ENVIRONMENT).stdout.splitlines()
        with open(path, newline="\n", errors="surrogateescape") as lines:
            assert [tolvanex.format(v).encode() for v in tolvanex.eval_many(lines)] == expected
        with open(path, newline="\n", errors="surrogateescape") as lines:
            assert comparable(tolvanex.notes_many(lines)) == comparable(
                notes_one_by_one([as_str(line) for line in batch_lines(content)]))


def batch_lines(content):
    lines = content.split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    return [line[:-1] if line.endswith(b"\r") else line for line in lines]


def test_one_line_end_is_dropped_from_each_item_and_only_by_many():
    assert tolvanex.eval_many(["2\n", "2\r\n", "2\r", "2\n\n", "res+1\r\n\r\n"]) == [
        2.0, 2.0, 2.0, 2.0, tolvanex.eval("res+1\r\n", 2.0)]
    assert tolvanex.notes_many(["3\r\n", "3"]) == []
    assert [note.kind for note in tolvanex.notes("3\r\n")] == ["partly_read"]  # one str is read as it is
    assert tolvanex.eval("(2)\n") == tolvanex.eval("(2)\n")


def test_arrays():
    numpy = pytest.importorskip("numpy")
    expected = tolvanex.eval_many(LINES)
    for source in [LINES, iter(LINES), numpy.array(LINES, dtype=object)]:
        values = tolvanex.eval_array(source)
        assert isinstance(values, numpy.ndarray) and values.dtype == numpy.float64 and values.ndim == 1
        assert bits(values) == bits(expected)
    plain = [line for line in LINES if "\0" not in line and "\udcff" not in line]  # what a str array holds
    assert bits(tolvanex.eval_array(numpy.array(plain))) == bits(tolvanex.eval_many(plain))
    assert bits(tolvanex.eval_array(LINES, 3, chain=False)) == bits(tolvanex.eval_many(LINES, 3, chain=False))
    assert tolvanex.eval_array([]).shape == (0,)
    assert tolvanex.eval_array(["1", None], missing="nan")[1] != tolvanex.eval_array(["1", None], missing="nan")[1]
    with pytest.raises(TypeError, match="eval_array.*item 1 is bytes"):
        tolvanex.eval_array(["1", b"2"])


def test_a_series_gives_a_series_with_its_index():
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame({"formula": ["2(1+2)^2-res/4", None, "3,5+res", "(2"]}, index=[10, 20, 30, 40])
    values = tolvanex.eval_array(frame["formula"], 1, chain=False, missing="nan")
    assert isinstance(values, pandas.Series) and list(values.index) == [10, 20, 30, 40]
    assert bits(values) == bits([17.75, math.nan, 4.0, math.nan])
    frame["value"] = values
    notes = tolvanex.notes_many(frame["formula"], missing="nan", chain=False)
    assert [(row, note.kind) for row, note in notes] == [(30, "partly_read"), (40, "no_partner")]
    table = pandas.DataFrame([(row, *note) for row, note in notes], columns=["row", *tolvanex.Note._fields])
    assert list(table["end_column"]) == [4, 2] and list(table["no_value"]) == [False, True]
    typed = pandas.Series(["1+1", pandas.NA], dtype="string")
    assert bits(tolvanex.eval_array(typed, missing="nan")) == bits([2.0, math.nan])


def test_an_array_takes_8_bytes_a_value():
    pytest.importorskip("numpy")
    count = 1_000_000
    tracemalloc.start()
    try:
        values = tolvanex.eval_array(["1+1"] * count)
        peak = tracemalloc.get_traced_memory()[1]
    finally:
        tracemalloc.stop()
    assert values.nbytes == 8 * count
    assert peak < 8 * count * 1.25 + 8 * count + (1 << 20)  # the lines' list itself is 8 bytes an item


def test_numpy_is_imported_only_for_arrays():
    script = ("import sys, tolvanex; tolvanex.eval_many(['1']); tolvanex.notes_many(['1']); "
              "print('numpy' in sys.modules, 'pandas' in sys.modules)")
    assert subprocess.run([sys.executable, "-c", script], capture_output=True, check=True,
                          text=True).stdout == "False False\n"


def notes_one_by_one(lines, prev=0.0):
    """notes() of each line, res chained, as (row, Note)."""
    pairs = []
    for row, line in enumerate(lines):
        pairs += [(row, note) for note in tolvanex.notes(line, prev)]
        prev = tolvanex.eval(line, prev)
    return pairs


def test_notes_of_a_column():
    expected = notes_one_by_one(LINES, 2.0)
    assert comparable(tolvanex.notes_many(LINES, 2.0)) == comparable(expected) and len(expected) > 1000
    independent = tolvanex.notes_many(LINES, 2.0, chain=False, language="pt")
    assert comparable(independent) == comparable([(row, note) for row, line in enumerate(LINES)
                                                  for note in tolvanex.notes(line, 2.0, language="pt")])


def test_sessions_and_notes_pickle():
    session = tolvanex.Session(res=2.5, language="pt")
    copy = pickle.loads(pickle.dumps(session))
    assert (type(copy), copy.res, copy.language) == (tolvanex.Session, 2.5, "pt")
    assert copy.eval("res*2") == 5.0 and session.res == 2.5
    notes = tolvanex.notes_many(["3,5", "1.5e3"])
    assert pickle.loads(pickle.dumps(notes)) == notes
