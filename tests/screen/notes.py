"""What the consoles say through a pipe, where nothing is fitted to a window:
the reference for what their screen shows."""

import os
import subprocess

from terminal import NOTE_LINE


def piped(program, lines, *args, env=None):
    environment = dict(os.environ, LC_ALL="C.UTF-8", TOLVANEX_HISTORY="")
    environment.update(env or {})
    environment = {name: value for name, value in environment.items() if value is not None}
    typed = "".join(line + "\n\n" for line in lines).encode()
    return subprocess.run([program, *args], input=typed, capture_output=True, env=environment, timeout=20)


def piped_notes(program, line, *args):
    """The notes of `line`, each whole on its line, as the console prints them through a pipe."""
    out = piped(program, [line], "-w", *args).stdout.decode()
    return [row for row in out.splitlines() if row.startswith(NOTE_LINE[program])]


def notes_on_screen(rows, program, pause_start):
    """The notes among `rows` (everything shown, scrolled or not), each made
    whole again from the rows it was wrapped into, with those rows."""
    prefix = NOTE_LINE[program]
    first = next(i for i, row in enumerate(rows) if row.startswith(prefix))
    last = next(i for i in range(len(rows) - 1, -1, -1) if rows[i].startswith(pause_start))
    notes = []
    for row in rows[first:last]:
        if row.startswith(prefix):
            notes.append([row])
        else:
            notes[-1].append(row)
    return notes
