"""Each call of the module as a typed program makes it; mypy --strict passes it."""

import pickle

import numpy
import numpy.typing

import tolvanex

value: float = tolvanex.eval("2(1+2)^2-res/4", prev=6)
shown: tuple[float, str] = tolvanex.rewrite("[1+2]{3}", 0)
notes: list[tolvanex.Note] = tolvanex.notes("3,5+1", language="pt")
first: tolvanex.Note = notes[0]
where: tuple[int, int, int] = (first.column, first.end_column, first.read_length)
fields: dict[str, object] = first._asdict()
flagged: bool = first.no_value
values: list[float] = tolvanex.eval_many(["1", None, "res+1"], 2.0, chain=False, missing="nan")
with open(__file__, newline="\n", errors="surrogateescape") as lines:
    from_file: list[float] = tolvanex.eval_many(lines)
array: numpy.typing.NDArray[numpy.float64] = tolvanex.eval_array(numpy.array(["1", "2"]), chain=True)
total: float = float(array.sum())
pairs = tolvanex.notes_many(["3,5", "1.5e3"], language="en", missing="raise")
rows = [row for row, note in pairs if note.kind == "partly_read"]
text: str = tolvanex.format(value, digits=6) + tolvanex.format(1e20)
session = tolvanex.Session(res=1, language="en")
session.res = session.eval("res+1") + session.rewrite("res")[0] + len(session.notes("3,5"))
language: str = session.language
again: tolvanex.Session = pickle.loads(pickle.dumps(session))
print(value, shown, where, fields, flagged, values, from_file, total, rows, text, language, again, tolvanex.__version__)
