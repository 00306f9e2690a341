"""Tolvanex's expression language, from Python.

The same evaluator as the calculators tolvanex and tolvanex-pt and as
tolvanex-batch, through the C library libtolvanex: one line of text and the
previous result ("res") in, one float out. Nothing is refused: text that is
no number counts as 0, and brackets that cannot be matched give nan.

    >>> import tolvanex
    >>> tolvanex.eval("2(1+2)^2-res/4", prev=6)
    16.5
    >>> tolvanex.rewrite("2pi")
    (6.283185307179586, '2*pi+(0)')
    >>> tolvanex.format(tolvanex.eval("1/3"))
    '0.3333333333333333'

Many lines at once, each line's value the next one's res, as tolvanex-batch
reads a file; the GIL is released meanwhile:

    >>> tolvanex.eval_many(["2(1+2)^2", "res/4"])
    [18.0, 4.5]

A column of a data frame is such an iterable:

    df["value"] = tolvanex.eval_many(df["formula"])

Lines one after another, as at the calculator:

    >>> s = tolvanex.Session()
    >>> s.eval("2x3"), s.eval("res+1"), s.res
    (6.0, 7.0, 7.0)

Where a line may not be read as its writer meant, the notes say so, in
English or Portuguese, as the programs' --warn does:

    >>> tolvanex.notes("1.5e3")[0].message
    "lower-case 'e' is the constant e (2.71828), so this is a product; an exponent is written with 'E'"

Lines are str, and anything else raises TypeError; a str read with
errors="surrogateescape" stands for the bytes it was read from.
"""

from tolvanex._tolvanex import Note, Session, __version__, eval, eval_many, format, notes, rewrite

__all__ = ["Note", "Session", "eval", "eval_many", "format", "notes", "rewrite", "__version__"]
