"""Every note of a line readable at the console, in full, before the next
prompt: in the 70 by 7 window the console asks for (the window grows for the
notes and goes back to 7 rows at the next prompt), and where the terminal
keeps its size (the notes scroll), wrapped at word boundaries."""

import pytest

from notes import notes_on_screen, piped_notes
from terminal import EN, PAUSES, PROMPTS, PT, Terminal

# Lines with one, three and eight notes.
LINES = {1: "sin(30)", 3: "1.5e3+sin(30)+cos 30", 8: "#+3,5+1.5e3+sin(2)+10^39+2**3+1E999+4-"}
# (rows, columns, whether the terminal takes the size the program asks for)
WINDOWS = {"70x7": (24, 80, True), "70x7 kept": (7, 70, False), "30x7": (7, 30, False), "80x24": (24, 80, False)}


def first_word(row):
    return row.split(" ", 1)[0]


@pytest.mark.parametrize("program", [EN, PT], ids=["en", "pt"])
@pytest.mark.parametrize("count", sorted(LINES))
@pytest.mark.parametrize("window", sorted(WINDOWS))
def test_every_note_in_full(program, count, window):
    rows, columns, follows = WINDOWS[window]
    line = LINES[count]
    expected = piped_notes(program, line)
    assert len(expected) == count
    with Terminal(program, ["-w"], rows=rows, columns=columns, follows_size=follows) as terminal:
        terminal.wait_for(PROMPTS[program])
        terminal.type(line + "\r")
        terminal.wait_for(PAUSES[program])
        terminal.settle(0.1)
        width = terminal.screen.columns
        shown = terminal.everything()
        assert not any("tolvanex-batch" in row for row in shown)
        wrapped = notes_on_screen(shown, program, PAUSES[program][:width])
        assert [" ".join(note) for note in wrapped] == expected
        for note in wrapped:  # cut at the last space that fits, never inside a word
            for row, following in zip(note, note[1:]):
                assert len(row) + 1 + len(first_word(following)) > width, (row, following)
        if follows:
            # All of it in view at once: nothing scrolled away.
            assert terminal.scrolled() == []
            display = terminal.display()
            assert display[:3] == [PROMPTS[program], line, "=" + display[2][1:]]
            assert any(row.startswith(PAUSES[program][:width]) for row in display)
        else:
            # The terminal kept its size; the pause text is in view below the notes.
            assert (terminal.screen.lines, terminal.screen.columns) == (rows, columns)
            assert any(row.startswith(PAUSES[program][:width]) for row in terminal.display())
        terminal.type("\r")
        terminal.wait_for(PROMPTS[program])
        terminal.settle(0.1)
        if follows:
            # Back to the window of 7 rows at the next prompt.
            assert terminal.requests[0] == (7, 70)
            assert terminal.requests[-1] == (7, 70)
            assert terminal.screen.lines == 7
        terminal.type("\x04")
        assert terminal.wait_exit() == 0


def test_a_window_that_holds_them_is_not_asked_to_grow():
    with Terminal(EN, ["-w"], rows=24, columns=80, follows_size=False) as terminal:
        terminal.wait_for(PROMPTS[EN])
        terminal.type(LINES[3] + "\r")
        terminal.wait_for(PAUSES[EN])
        terminal.type("\r")
        terminal.wait_for(PROMPTS[EN])
        terminal.type("\x04")
        assert terminal.wait_exit() == 0
        assert terminal.requests == [(7, 70)]  # at start only


@pytest.mark.parametrize("rows, follows, asked", [(7, True, [(7, 70), (8, 70), (7, 70)]), (8, False, [(7, 70)])])
def test_the_rows_asked_for_are_those_the_notes_need(rows, follows, asked):
    # sin(30)'s note takes two rows of 70: with the prompt, the line, the
    # result, the empty line, the pause and the cursor, eight rows. A window
    # of eight that keeps its size is not asked for more.
    with Terminal(EN, ["-w"], rows=rows, columns=70, follows_size=follows) as terminal:
        terminal.wait_for(PROMPTS[EN])
        terminal.type("sin(30)\r")
        terminal.wait_for(PAUSES[EN])
        terminal.settle(0.1)
        assert terminal.scrolled() == []
        terminal.type("\r")
        terminal.wait_for(PROMPTS[EN])
        terminal.type("\x04")
        assert terminal.wait_exit() == 0
        assert terminal.requests == asked
