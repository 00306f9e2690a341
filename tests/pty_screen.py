#!/usr/bin/python3
"""What a terminal shows after the bytes on standard input, as pyte draws them.

    pty_screen.py COLUMNS ROWS CHARSET < transcript

Prints each row (trailing blanks dropped), then "cursor ROW COLUMN", in UTF-8.
CHARSET is the terminal's character set, as Python names it (utf-8, latin-1).
"""
import sys

import pyte

columns, rows, charset = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
screen = pyte.Screen(columns, rows)
pyte.Stream(screen).feed(sys.stdin.buffer.read().decode(charset, "replace"))
out = [line.rstrip() for line in screen.display]
out.append("cursor %d %d" % (screen.cursor.y, screen.cursor.x))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
