"""The look: colours, title, window size and clearing by default; NO_COLOR
turns the colours off; --plain (or plain = yes in the settings file) leaves
the terminal as it is. The settings file sets warn, digits and plain, and the
command line wins over it."""

import os
import tempfile

import pytest

from notes import piped
from terminal import EN, PAUSES, PROMPTS, PT, Terminal

COLOURS = b"\x1b[36;47m"
TITLE = b"\x1b]0;Tolvanex v"
CLEAR = b"\x1b[2J"
SIZE = b"\x1b[8;"


def two_lines(program, args=(), env=None, lines=("2+3", "pi")):
    """Types two lines and their pauses; the terminal once the second result is shown."""
    terminal = Terminal(program, args, rows=24, columns=80, env=env)
    terminal.wait_for(PROMPTS[program])
    terminal.type(lines[0] + "\r")
    terminal.wait_for(PAUSES[program])
    terminal.type("\r")
    terminal.wait_for(PROMPTS[program])
    terminal.type(lines[1] + "\r")
    terminal.wait_for(PAUSES[program])
    terminal.settle(0.1)
    return terminal


def finish(terminal):
    terminal.type("\r")
    terminal.wait_for(PROMPTS[terminal.program])
    terminal.type("\x04")
    status = terminal.wait_exit()
    terminal.end()
    return status


@pytest.fixture
def config_home():
    with tempfile.TemporaryDirectory() as folder:
        os.makedirs(os.path.join(folder, "tolvanex"))
        yield folder


def write_settings(folder, text):
    with open(os.path.join(folder, "tolvanex", "config"), "w", encoding="utf-8") as file:
        file.write(text)


@pytest.mark.parametrize("program", [EN, PT], ids=["en", "pt"])
def test_the_calculators_look_by_default(program, config_home):
    terminal = two_lines(program, env={"XDG_CONFIG_HOME": config_home, "NO_COLOR": ""})
    assert COLOURS in terminal.raw and TITLE in terminal.raw and CLEAR in terminal.raw
    assert terminal.requests == [(7, 70)]
    assert terminal.screen.title.startswith("Tolvanex v")
    assert terminal.screen.buffer[0][0].fg == "cyan" and terminal.screen.buffer[0][0].bg == "white"
    assert terminal.display()[0] == PROMPTS[program]  # cleared: the first line is gone
    assert finish(terminal) == 0


@pytest.mark.parametrize("program", [EN, PT], ids=["en", "pt"])
def test_no_color_turns_the_colours_off_alone(program, config_home):
    terminal = two_lines(program, env={"XDG_CONFIG_HOME": config_home, "NO_COLOR": "1"})
    assert COLOURS not in terminal.raw and b"\x1b[0m" not in terminal.raw
    assert TITLE in terminal.raw and CLEAR in terminal.raw and terminal.requests == [(7, 70)]
    assert all(char.fg == "default" and char.bg == "default" for char in terminal.screen.buffer[0].values())
    assert terminal.display()[0] == PROMPTS[program]
    assert finish(terminal) == 0


@pytest.mark.parametrize("program", [EN, PT], ids=["en", "pt"])
@pytest.mark.parametrize("how", ["option", "settings"])
def test_plain_leaves_the_terminal_as_it_is(program, how, config_home):
    if how == "settings":
        write_settings(config_home, "plain = yes\n")
    args = ["--plain"] if how == "option" else []
    terminal = two_lines(program, args, env={"XDG_CONFIG_HOME": config_home})
    for sequence in (COLOURS, TITLE, CLEAR, SIZE, b"\x1b[22;0t", b"\x1b[0m"):
        assert sequence not in terminal.raw
    assert terminal.screen.title == ""
    shown = terminal.display()
    # Nothing cleared: the first line and its result are still in view above the second.
    assert shown[:9] == [PROMPTS[program], "2+3", "=5", "", PAUSES[program], "", PROMPTS[program], "pi",
                         "=3.14159"]
    status = finish(terminal)
    assert status == 0
    assert not terminal.raw.endswith(b"\x1b[23;0t")


@pytest.mark.parametrize("program", [EN, PT], ids=["en", "pt"])
def test_settings_apply_and_the_command_line_wins(program, config_home):
    write_settings(config_home, "# every time\n\nwarn = yes\ndigits=10\n  plain = YES  \n")
    env = {"XDG_CONFIG_HOME": config_home}
    terminal = two_lines(program, env=env, lines=("3,5+1", "pi"))
    assert COLOURS not in terminal.raw
    everything = terminal.everything()
    assert "=4" in everything and "=3.141592654" in everything
    assert any(row.startswith(("Column 1: '3,5'", "Coluna 1: '3,5'")) for row in everything)
    assert finish(terminal) == 0
    terminal = two_lines(program, ["--no-warn", "--digits=3", "--no-plain"], env=env, lines=("3,5+1", "pi"))
    assert COLOURS in terminal.raw
    assert terminal.display()[:3] == [PROMPTS[program], "pi", "=3.14"]
    assert not any("3,5" in row for row in terminal.display())
    assert finish(terminal) == 0


MESSAGES = {
    EN: "tolvanex: {path}:{line}: not understood, so ignored (the settings are warn = yes|no, "
        "digits = 1 to 17, plain = yes|no)",
    PT: "tolvanex-pt: {path}:{line}: não se entende, por isso é ignorada (as definições são warn = yes|no, "
        "digits = 1 a 17, plain = yes|no)",
}


@pytest.mark.parametrize("program", [EN, PT], ids=["en", "pt"])
def test_a_line_not_understood_is_named_once_and_the_rest_applies(program, config_home):
    write_settings(config_home, "colour = blue\nwarn = yes\ndigits = 40\nplain\n")
    path = os.path.join(config_home, "tolvanex", "config")
    terminal = two_lines(program, env={"XDG_CONFIG_HOME": config_home}, lines=("3,5+1", "2+2"))
    assert finish(terminal) == 1
    said = b"".join(terminal.raw.split(b"\r")).decode()
    for line in (1, 3, 4):
        assert said.count(MESSAGES[program].format(path=path, line=line)) == 1, line
    assert MESSAGES[program].format(path=path, line=2) not in said
    # warn = yes applied: the note of 3,5 was shown; digits stayed 6.
    assert "Column 1: '3,5'" in said or "Coluna 1: '3,5'" in said
    piped_run = piped(program, ["pi"], env={"XDG_CONFIG_HOME": config_home})
    assert piped_run.stdout.decode().splitlines()[1] == "=3.14159"
    assert piped_run.returncode == 1


@pytest.mark.parametrize("program", [EN, PT], ids=["en", "pt"])
def test_where_the_settings_file_is(program, config_home):
    write_settings(config_home, "digits = 3\n")
    # XDG_CONFIG_HOME, or HOME/.config where it is unset or relative.
    home = {"HOME": os.path.dirname(config_home), "XDG_CONFIG_HOME": None}
    os.makedirs(os.path.join(os.path.dirname(config_home), ".config"), exist_ok=True)
    link = os.path.join(os.path.dirname(config_home), ".config", "tolvanex")
    cases = [
        ({"XDG_CONFIG_HOME": config_home}, "=3.14"),
        ({"XDG_CONFIG_HOME": "relative", "HOME": "/nonexistent"}, "=3.14159"),
        ({"XDG_CONFIG_HOME": None, "HOME": "relative"}, "=3.14159"),
    ]
    for env, shown in cases:
        run = piped(program, ["pi"], env=env)
        assert run.stdout.decode().splitlines()[1] == shown, env
        assert run.returncode == 0 and run.stderr == b"", env
    try:
        os.symlink(os.path.join(config_home, "tolvanex"), link)
        for env in (home, dict(home, XDG_CONFIG_HOME="relative")):
            assert piped(program, ["pi"], env=env).stdout.decode().splitlines()[1] == "=3.14", env
    finally:
        os.remove(link)
        os.rmdir(os.path.dirname(link))


def test_a_settings_file_that_cannot_be_read(config_home):
    os.mkfifo(os.path.join(config_home, "tolvanex", "config"))
    run = piped(EN, ["pi"], env={"XDG_CONFIG_HOME": config_home})  # a FIFO: not waited on
    assert run.stdout.decode().splitlines()[1] == "=3.14159"
    path = os.path.join(config_home, "tolvanex", "config")
    assert run.stderr.decode() == f"tolvanex: {path} is not a regular file, so no settings are read from it\n"
    assert run.returncode == 1
