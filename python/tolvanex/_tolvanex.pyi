from collections.abc import Iterable
from typing import Literal, SupportsFloat, SupportsIndex, final

Language = Literal["en", "pt"]

__version__: str

@final
class Note(tuple[str, int, str, str, float]):
    """One place where a line may not be read as its writer meant."""

    @property
    def kind(self) -> str:
        """What the note is about, by name: 'partly_read', 'constant_e', ..."""
    @property
    def column(self) -> int:
        """Where it begins: characters from 1 in the line."""
    @property
    def text(self) -> str:
        """The characters it is about, as typed."""
    @property
    def message(self) -> str:
        """The sentence tolvanex-batch --warn prints for it."""
    @property
    def value(self) -> float:
        """What the operand, the bracket or the power counts as."""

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
def eval_many(lines: Iterable[str], prev: SupportsFloat | SupportsIndex = 0.0) -> list[float]: ...
def format(value: SupportsFloat | SupportsIndex, digits: SupportsIndex | None = None) -> str: ...
