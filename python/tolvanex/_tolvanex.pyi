from collections.abc import Iterable
from typing import Literal, NamedTuple, SupportsFloat, SupportsIndex

Language = Literal["en", "pt"]
Missing = Literal["raise", "nan"]

__version__: str

class Note(NamedTuple):
    """One place where a line may not be read as its writer meant."""

    kind: str
    """What the note is about, by name: 'partly_read', 'constant_e', ..."""
    column: int
    """Where it begins: characters from 1 in the line."""
    text: str
    """The characters it is about, as typed."""
    message: str
    """The sentence tolvanex-batch --warn prints for it."""
    value: float
    """What the operand, the bracket or the power counts as."""
    end_column: int
    """One past the last character it is about."""
    read_length: int
    """For 'partly_read': the characters at the start of text read as a number."""
    no_value: bool
    """True when a note of this kind means the line has no value (nan)."""

class Session:
    """Lines evaluated one after another, each result res for the next."""

    res: float
    @property
    def language(self) -> Language: ...
    def __init__(self, res: SupportsFloat | SupportsIndex = 0.0, language: Language = "en") -> None: ...
    def eval(self, line: str) -> float: ...
    def rewrite(self, line: str) -> tuple[float, str]: ...
    def notes(self, line: str) -> list[Note]: ...

def eval(line: str, prev: SupportsFloat | SupportsIndex = 0.0) -> float: ...
def rewrite(line: str, prev: SupportsFloat | SupportsIndex = 0.0) -> tuple[float, str]: ...
def notes(line: str, prev: SupportsFloat | SupportsIndex = 0.0, language: Language = "en") -> list[Note]: ...
def eval_many(
    lines: Iterable[str | None | float],
    prev: SupportsFloat | SupportsIndex = 0.0,
    *,
    chain: bool = True,
    missing: Missing = "raise",
) -> list[float]: ...
def _eval_doubles(
    lines: Iterable[str | None | float],
    prev: SupportsFloat | SupportsIndex = 0.0,
    *,
    chain: bool = True,
    missing: Missing = "raise",
) -> bytearray: ...
def _notes_many(
    lines: Iterable[str | None | float],
    prev: SupportsFloat | SupportsIndex = 0.0,
    *,
    chain: bool = True,
    missing: Missing = "raise",
    language: Language = "en",
) -> list[tuple[int, Note]]: ...
def format(value: SupportsFloat | SupportsIndex, digits: SupportsIndex | None = None) -> str: ...
