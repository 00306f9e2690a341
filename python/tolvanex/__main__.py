"""python3 -m tolvanex: tolvanex-batch from Python. It reads the lines of
each FILE, or of standard input, as tolvanex-batch reads them, and writes
the same bytes: a result a line, res carried from line to line and file to
file, with -t the rewritten text, with -w the notes on standard error."""

import argparse
import os
import sys

import tolvanex

PROGRAM = "python3 -m tolvanex"
MAX_LINE = 1999  # bytes of a line; the programs refuse a longer one
READ_BYTES = 65536

DESCRIPTION = """\
Evaluate one Tolvanex expression per line of each FILE (standard input when
there is none, or for -) and print each result with the fewest significant
digits that read back as the same number, as tolvanex-batch does, with the
same bytes on standard output and the same notes on standard error. "res"
is the previous result, from line to line and file to file.

A line longer than 1999 characters is refused with a message on standard
error, and so is a FILE that cannot be read; the exit status is then 1, as
it is for a failed write."""

EPILOG = """\
examples:
  python3 -m tolvanex -e '2(1+2)^2' -e 'res/4'   prints 18 and 4.5
  python3 -m tolvanex -w sums.txt                notes like sums.txt:3:1: '3,5' read as 3"""


def parse(arguments):
    parser = argparse.ArgumentParser(prog=PROGRAM, description=DESCRIPTION, epilog=EPILOG,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("-e", "--expression", action="append", default=[], metavar="EXPR",
                        help="evaluate EXPR first, each of its lines as a line of its own (-e:LINE in messages, "
                             "numbered on across every -e); may be given more than once, and then standard input "
                             "is read only if named")
    parser.add_argument("-t", action="store_true", dest="text",
                        help="after each result, a TAB and the rewritten expression")
    parser.add_argument("-w", "--warn", action="store_true",
                        help="notes on standard error, LINE:COLUMN: note, where a line may not be read as its "
                             "writer meant")
    parser.add_argument("--digits", type=digits, metavar="N",
                        help="results with N significant digits, 1 to 17 (%%.NG)")
    parser.add_argument("--version", action="version", version=f"{PROGRAM} (Tolvanex) {tolvanex.__version__}")
    parser.add_argument("files", nargs="*", metavar="FILE")
    return parser.parse_args(arguments)


def digits(text):
    if text.isdigit() and 1 <= int(text) <= 17:
        return int(text)
    raise argparse.ArgumentTypeError(f"the digits are a whole number from 1 to 17, not '{text}'")


class Batch:
    """The lines of every source in turn, res carried across them."""

    def __init__(self, options):
        self.digits = options.digits
        self.text = options.text
        self.warn = options.warn
        self.prev = 0.0
        self.failed = False
        self.out = sys.stdout.buffer

    def write(self, text):
        self.out.write(text.encode("utf-8", "surrogateescape"))

    def message(self, text):
        self.out.flush()  # what came before goes out first, where both go to one place
        sys.stderr.buffer.write(text.encode("utf-8", "surrogateescape"))
        sys.stderr.flush()

    def run(self, pieces, name, first):
        """Evaluates the lines `pieces` (each without its LF, its CR not yet
        dropped) of the source `name` (None for standard input read alone),
        the first of them line `first`."""
        quick = not (self.text or self.warn) and all(
            len(piece) <= MAX_LINE // 4 or byte_length(without_cr(piece)) <= MAX_LINE for piece in pieces)
        if quick:
            # eval_many drops the CR that the batch drops too.
            values = tolvanex.eval_many(pieces, self.prev)
            if values:
                self.prev = values[-1]
                self.write("".join(tolvanex.format(value, self.digits) + "\n" for value in values))
            return
        for number, piece in enumerate(pieces, first):
            line = without_cr(piece)
            if byte_length(line) > MAX_LINE:
                where = str(number) if name is None else f"{printable(name)}:{number}"
                self.message(f"{PROGRAM}: {where}: line too long (at most {MAX_LINE} characters)\n")
                self.failed = True
                continue
            if self.text:
                value, text = tolvanex.rewrite(line, self.prev)
                self.write(f"{tolvanex.format(value, self.digits)}\t{text}\n")
            else:
                value = tolvanex.eval(line, self.prev)
                self.write(tolvanex.format(value, self.digits) + "\n")
            if self.warn:
                where = str(number) if name is None else f"{printable(name)}:{number}"
                notes = tolvanex.notes(line, self.prev)
                self.message("".join(f"{where}:{note.column}: {note.message}\n" for note in notes))
            self.prev = value

    def expressions(self, texts):
        number = 1
        for text in texts:
            pieces = text.split("\n")
            if text.endswith("\n"):
                pieces.pop()
            self.run(pieces, "-e", number)
            number += len(pieces)

    def stream(self, binary, name):
        """The lines of an open binary stream, answered as each read brings them."""
        number = 1
        rest = b""
        while True:
            try:
                chunk = binary.read1(READ_BYTES)
            except OSError as error:  # the line being read is lost
                what = "read error" if name is None else printable(name)
                self.message(f"{PROGRAM}: {what}: {os.strerror(error.errno or 5)}\n")
                self.failed = True
                return
            if not chunk:
                break
            data = rest + chunk
            cut = data.rfind(b"\n") + 1
            rest = data[cut:]
            if cut:
                pieces = data[:cut - 1].decode("utf-8", "surrogateescape").split("\n")
                self.run(pieces, name, number)
                number += len(pieces)
                self.out.flush()
        if rest:
            self.run([rest.decode("utf-8", "surrogateescape")], name, number)

    def file(self, name):
        if name == "-":
            return self.stream(sys.stdin.buffer, "-")
        try:
            with open(name, "rb") as binary:
                self.stream(binary, name)
        except OSError as error:
            self.message(f"{PROGRAM}: {printable(name)}: {os.strerror(error.errno or 5)}\n")
            self.failed = True


def without_cr(piece):
    return piece[:-1] if piece.endswith("\r") else piece


def byte_length(text):
    return len(text) if text.isascii() else len(text.encode("utf-8", "surrogateescape"))


def printable(name):
    """A file's name as a message shows it: control bytes and bytes that are
    no UTF-8 escaped."""
    if name.isprintable() and name.isascii():
        return name
    return "".join(c if c.isprintable() and not 0xDC80 <= ord(c) <= 0xDCFF else
                   "".join(f"\\x{b:02x}" for b in c.encode("utf-8", "surrogateescape")) for c in name)


def main(arguments=None):
    options = parse(arguments)
    batch = Batch(options)
    try:
        batch.expressions(options.expression)
        if not options.files and not options.expression:
            batch.stream(sys.stdin.buffer, None)
        for name in options.files:
            batch.file(name)
        batch.out.flush()
    except OSError as error:  # standard output: a full disk, a closed pipe
        # Nothing more may reach it, not even at the interpreter's exit.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        sys.stderr.write(f"{PROGRAM}: write error: {os.strerror(error.errno or 5)}\n")
        return 1
    return 1 if batch.failed else 0


if __name__ == "__main__":
    sys.exit(main())
