"""Notes, in English and Portuguese, against what the programs print with --warn."""

import math
import pickle
import re

import pytest

import tolvanex
from programs import CONSOLE_PT, CORPUS, as_str, random_lines, run, split_lines, BATCH

EVERY_KIND = split_lines((CORPUS / "notes-of-every-kind").read_bytes())
LINES = EVERY_KIND + random_lines(400, seed=7) + [b"\xe9\xe9+3,5", "ñ+3,5 1.5e3".encode()]
ONE_OF_EACH_KIND = [
    ("3,5", "partly_read"),
    ("#", "not_a_number"),
    ("1.5e3", "constant_e"),
    ("sin(30)", "name_passed_over"),
    ("((2)", "no_partner"),
    ("2+3)", "never_resolved"),
    ("ab(2", "name_never_ends"),
    ("1E999", "too_large"),
    ("1E-999", "too_small"),
    ("cos 30", "name_without_bracket"),
    ("*2", "empty_operand"),
    ("3-", "no_last_operand"),
    ("5=3", "ignored_after_equals"),
    ("5\x003", "nul_ends_line"),
    ("10^39", "power_too_large"),
    ("1E300^_1", "power_too_small"),
]
LINES += [line.encode() for line, _ in ONE_OF_EACH_KIND]


def previous_results(texts):
    return [0.0] + tolvanex.eval_many(texts)[:-1]


def batch_notes(lines):
    """(column, message) of each note tolvanex-batch -w prints, by line: the
    programs count columns in characters, as the module does."""
    notes = [[] for _ in lines]
    for row in run([BATCH, "-w"], lines).stderr.decode().splitlines():
        number, column, message = row.split(":", 2)
        notes[int(number) - 1].append((int(column), message[1:]))
    return notes


def console_pt_notes(lines):
    """The same from tolvanex-pt -w, which prints "Coluna N: ..." under each
    result, in UTF-8 (as the module's texts always are)."""
    answer = run([CONSOLE_PT, "-w"], [piece for line in lines for piece in (line, b"")],
                 env={"LC_ALL": "C.UTF-8"}).stdout.decode()
    turns = answer.split("Introduza dados aritmeticos:\n")[1:len(lines) + 1]
    notes = []
    for turn in turns:
        found = re.findall(r"^Coluna (\d+): (.*)$", turn, re.MULTILINE)
        notes.append([(int(column), message) for column, message in found])
    return notes


def our_notes(lines, language):
    texts = [as_str(line) for line in lines]
    return [[(n.column, n.message) for n in tolvanex.notes(text, prev, language)]
            for text, prev in zip(texts, previous_results(texts))]


def test_english_as_the_batch():
    assert our_notes(LINES, "en") == batch_notes(LINES)


def test_portuguese_as_the_portuguese_console():
    assert our_notes(LINES, "pt") == console_pt_notes(LINES)


# Columns in characters as typed: a UTF-8 character is one, and so is each
# byte that is not UTF-8; the C interface counts bytes.
COLUMNS = [
    ("5€+é".encode(), [1, 4]),
    (b"\xff\xfe3,5", [1]),
    (b"\xe9\xe9+3,5", [1, 4]),
    ("ñ+3,5 1.5e3".encode(), [1, 3, 10]),
    ("中+3,5".encode(), [1, 3]),
    ("e\u0301+3,5".encode(), [1, 4]),
]


@pytest.mark.parametrize("line, columns", COLUMNS)
def test_columns_in_characters_in_every_program(line, columns):
    assert [column for column, _ in batch_notes([line])[0]] == columns
    assert [column for column, _ in console_pt_notes([line])[0]] == columns
    assert [note.column for note in tolvanex.notes(as_str(line))] == columns


@pytest.mark.parametrize("line, kind", ONE_OF_EACH_KIND)
def test_every_kind_by_its_name(line, kind):
    assert [note.kind for note in tolvanex.notes(line)] == [kind]


def test_a_note_is_a_named_tuple():
    [note] = tolvanex.notes("2+3,5")
    assert note == ("partly_read", 3, "3,5", "'3,5' read as 3; ',5' ignored", 3.0, 6, 1, False)
    assert tolvanex.Note._fields == ("kind", "column", "text", "message", "value", "end_column", "read_length",
                                     "no_value")
    assert note._asdict() == dict(zip(tolvanex.Note._fields, note))
    assert (note.kind, note.column, note.text, note.message, note.value) == note[:5]
    assert tolvanex.notes("2+3,5", language="pt")[0].message == "'3,5' lido como 3; ',5' ignorado"
    assert tolvanex.notes("2+3") == []
    assert repr(note).startswith("Note(kind='partly_read', column=3, text='3,5'")
    assert pickle.loads(pickle.dumps(note)) == note and type(pickle.loads(pickle.dumps(note))) is tolvanex.Note


def test_where_each_note_ends_and_what_was_read():
    for line in LINES:
        text = as_str(line)
        for note in tolvanex.notes(text):
            assert text[note.column - 1:note.end_column - 1] == note.text, (text, note)
            if note.kind == "partly_read":
                assert 0 < note.read_length < len(note.text)
            else:
                assert note.read_length == 0
    assert tolvanex.notes("é+12,5")[1][4:7] == (12.0, 7, 2)  # characters, not bytes


@pytest.mark.parametrize("line, kind", ONE_OF_EACH_KIND)
def test_no_value_marks_the_kinds_that_leave_a_line_without_one(line, kind):
    [note] = tolvanex.notes(line)
    assert note.no_value == math.isnan(tolvanex.eval(line))
    assert note.no_value == (kind in ("no_partner", "never_resolved", "name_never_ends"))


def test_columns_count_characters_of_the_str():
    line = "ñé+3,5 1.5e3"
    notes = tolvanex.notes(line)
    assert [(n.kind, n.column, n.text) for n in notes] == [
        ("not_a_number", 1, "ñé"), ("partly_read", 4, "3,5 1.5"), ("constant_e", 11, "e")]
    for note in notes:
        assert line[note.column - 1:].startswith(note.text)


def test_notes_read_res():
    [note] = tolvanex.notes("sin(res)", prev=30)
    assert (note.kind, note.value) == ("name_passed_over", 30.0)
    assert tolvanex.notes("sin(res)", 30)[0].value == 30.0


@pytest.mark.parametrize("language", ["en", "pt"])
def test_session_notes_in_its_language_with_its_res(language):
    session = tolvanex.Session(res=30, language=language)
    assert session.language == language
    assert session.notes("sin(res)+3,5") == tolvanex.notes("sin(res)+3,5", prev=30, language=language)
    assert session.res == 30.0
    assert repr(session) == f"tolvanex.Session(res=30.0, language='{language}')"
