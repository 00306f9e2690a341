r"""Tolvanex's expression language, from Python.

The same evaluator as the calculators tolvanex and tolvanex-pt and as
tolvanex-batch: one line of text and the previous result ("res") in, one
float out. Nothing is refused: text that is no number counts as 0, and
brackets that cannot be matched give nan.

    >>> import tolvanex
    >>> tolvanex.eval("2(1+2)^2-res/4", prev=6)
    16.5
    >>> tolvanex.rewrite("2pi")
    (6.283185307179586, '2*pi+(0)')
    >>> tolvanex.format(tolvanex.eval("1/3"))
    '0.3333333333333333'

Many lines at once, each line's value the next one's res, as tolvanex-batch
reads a file; the GIL is released meanwhile, and Ctrl-C stops it:

    >>> tolvanex.eval_many(["2(1+2)^2", "res/4"])
    [18.0, 4.5]

The rows of a data frame are usually independent: with chain=False every
line is read with res = prev. eval_array gives the values as a numpy array,
or for a pandas Series as a Series with its index:

    >>> tolvanex.eval_many(["2(1+2)^2-res/4", "res+1"], chain=False)
    [18.0, 1.0]

    df["value"] = tolvanex.eval_array(df["formula"], chain=False)

One line end (LF or CR LF) is dropped from each line, so that the lines of
a file give what tolvanex-batch gives for it:

    values = tolvanex.eval_many(open(path, newline="\n", errors="surrogateescape"))

Lines one after another, as at the calculator:

    >>> s = tolvanex.Session()
    >>> s.eval("2x3"), s.eval("res+1"), s.res
    (6.0, 7.0, 7.0)

Where a line may not be read as its writer meant, the notes say so, in
English or Portuguese, as the programs' --warn does. A Note is a named
tuple, and notes_many gives those of a column as (row, Note) pairs:

    >>> tolvanex.notes("1.5e3")[0].message
    "lower-case 'e' is the constant e (2.71828), so this is a product; an exponent is written with 'E'"

Lines are str, and anything else raises TypeError, unless missing="nan"
lets None, a float nan and pandas.NA stand for a row without a line (its
value nan); a str read with errors="surrogateescape" stands for the bytes
it was read from. When the memory runs out, MemoryError is raised.

python3 -m tolvanex reads files or standard input as tolvanex-batch does.
"""

from __future__ import annotations

import sys as _sys
from collections.abc import Iterable, Hashable
from typing import TYPE_CHECKING, Any, Literal, Protocol, SupportsFloat, SupportsIndex, TypeVar, overload

from tolvanex import _tolvanex
from tolvanex._tolvanex import Note, Session, __version__, eval, eval_many, format, notes, rewrite

if TYPE_CHECKING:
    import numpy
    import numpy.typing

__all__ = ["Note", "Session", "eval", "eval_array", "eval_many", "format", "notes", "notes_many", "rewrite",
           "__version__"]


class _SeriesLike(Protocol):
    """What eval_array reads of a pandas Series (pandas has no stubs of its own)."""

    @property
    def index(self) -> Any: ...

    def to_numpy(self, dtype: Any = ..., copy: bool = ...) -> Any: ...


_Series = TypeVar("_Series", bound=_SeriesLike)


def _pandas_series(lines: object) -> bool:
    """Whether `lines` is a pandas Series; pandas is not imported for it."""
    pandas = _sys.modules.get("pandas")
    return pandas is not None and isinstance(lines, pandas.Series)


@overload
def eval_array(lines: _Series, prev: SupportsFloat | SupportsIndex = 0.0, *, chain: bool = True,
               missing: Literal["raise", "nan"] = "raise") -> _Series: ...
@overload
def eval_array(lines: Iterable[str | float | None], prev: SupportsFloat | SupportsIndex = 0.0, *,
               chain: bool = True,
               missing: Literal["raise", "nan"] = "raise") -> numpy.typing.NDArray[numpy.float64]: ...


def eval_array(lines: Any, prev: SupportsFloat | SupportsIndex = 0.0, *, chain: bool = True,
               missing: Literal["raise", "nan"] = "raise") -> Any:
    """The values of eval_many(lines, prev, chain=..., missing=...) as a numpy
    array of float64, 8 bytes a value. lines may be any iterable of str, a
    numpy array of str among them; a pandas Series gives a Series with its
    index. numpy is imported by the first call, and needed only for it.

    >>> tolvanex.eval_array(["2(1+2)^2", "res/4"])
    array([18. ,  4.5])
    >>> import pandas
    >>> tolvanex.eval_array(pandas.Series(["1+1", None], index=[7, 9]), missing="nan")
    7    2.0
    9    NaN
    dtype: float64
    """
    _tolvanex._eval_doubles((), prev, chain=chain, missing=missing)  # bad arguments told before numpy
    import numpy

    series = _pandas_series(lines)
    source = lines.to_numpy(dtype=object) if series else lines
    values = numpy.frombuffer(_tolvanex._eval_doubles(source, prev, chain=chain, missing=missing),
                              dtype=numpy.float64)
    if series:
        return _sys.modules["pandas"].Series(values, index=lines.index, copy=False)
    return values


def notes_many(lines: Iterable[str | float | None], prev: SupportsFloat | SupportsIndex = 0.0, *,
               chain: bool = True, missing: Literal["raise", "nan"] = "raise",
               language: Literal["en", "pt"] = "en") -> list[tuple[Hashable, Note]]:
    """The notes of the lines as eval_many() reads them: a list of (row,
    Note) pairs in order, the row counted from 0, or for a pandas Series its
    index label. A missing value has none.

    >>> tolvanex.notes_many(["1+1", "3,5", "(2"], chain=False)[0]
    (1, Note(kind='partly_read', column=1, text='3,5', message="'3,5' read as 3; ',5' ignored", value=3.0, end_column=4, read_length=1, no_value=False))

    A data frame of them, a row a note:

        pd.DataFrame([(row, *note) for row, note in tolvanex.notes_many(df["formula"])],
                     columns=["row", *tolvanex.Note._fields])
    """
    if not _pandas_series(lines):
        return list(_tolvanex._notes_many(lines, prev, chain=chain, missing=missing, language=language))
    series: Any = lines
    index = series.index
    return [(index[row], note) for row, note in
            _tolvanex._notes_many(series.to_numpy(dtype=object), prev, chain=chain, missing=missing,
                                  language=language)]
