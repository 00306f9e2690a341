"""The words people type to leave or to ask for help: evaluated as ever, and
with notes on, a note that says how to leave and where help is."""

import pytest

from notes import notes_on_screen, piped
from terminal import EN, PAUSES, PROMPTS, PT, Terminal

HOW = {
    EN: "Column 1: the calculator has no commands, so this line is read as an expression; to leave, press "
        "Ctrl-D on an empty line (or Ctrl-C); for help, see 'tolvanex --help' or 'man tolvanex'",
    PT: "Coluna 1: a calculadora não tem comandos, por isso esta linha é lida como uma expressão; para sair, "
        "prima Ctrl-D numa linha vazia (ou Ctrl-C); para ajuda, veja 'tolvanex-pt --help' ou 'man tolvanex-pt'",
}
WORDS = {EN: ["exit", "quit", "help", "Exit"], PT: ["sair", "ajuda", "exit", "AJUDA"]}


def result_of(program, line):
    """The result the console prints for `line` through a pipe, without notes."""
    out = piped(program, [line]).stdout.decode()
    return next(row for row in out.splitlines() if row.startswith("="))


@pytest.mark.parametrize("program", [EN, PT], ids=["en", "pt"])
def test_a_word_gets_a_note_at_the_screen(program):
    for word in WORDS[program]:
        with Terminal(program, ["-w"], rows=24, columns=80) as terminal:
            terminal.wait_for(PROMPTS[program])
            terminal.type(word + "\r")
            terminal.wait_for(PAUSES[program])
            terminal.settle(0.1)
            shown = terminal.everything()
            assert shown[2] == result_of(program, word)
            notes = [" ".join(rows) for rows in notes_on_screen(shown, program, PAUSES[program])]
            assert notes[0] == HOW[program], word
            terminal.type("\r")
            terminal.wait_for(PROMPTS[program])
            terminal.type("\x04")
            assert terminal.wait_exit() == 0


@pytest.mark.parametrize("program", [EN, PT], ids=["en", "pt"])
def test_only_a_word_alone_and_only_with_notes_on(program):
    word = WORDS[program][0]
    lines = [word, "  " + word + "\t", word + "2", word + " " + word, "3,5"]
    out = piped(program, lines, "-w").stdout.decode()
    assert out.count(HOW[program]) == 1
    assert HOW[program].replace("1:", "3:", 1) in out  # after the blanks: its column
    assert HOW[program] not in piped(program, lines).stdout.decode()
    # Results as without notes.
    plain = [row for row in piped(program, lines).stdout.decode().splitlines() if row.startswith("=")]
    noted = [row for row in out.splitlines() if row.startswith("=")]
    assert noted == plain
    with Terminal(program, rows=24, columns=80) as terminal:
        terminal.wait_for(PROMPTS[program])
        terminal.type(word + "\r")
        terminal.wait_for(PAUSES[program])
        terminal.settle(0.1)
        assert not any(row.startswith(("Column", "Coluna")) for row in terminal.display())
        terminal.type("\r")
        terminal.wait_for(PROMPTS[program])
        terminal.type("\x04")
        assert terminal.wait_exit() == 0
