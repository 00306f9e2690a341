"""The consoles in a pseudo-terminal whose screen a terminal emulator (pyte)
draws, read as a person reads it: what is on the display, and what has
scrolled above it."""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import termios
import time

import pyte

EN = os.environ["TVX_CONSOLE_EN"]
PT = os.environ["TVX_CONSOLE_PT"]
PROMPTS = {EN: "Enter arithmetic data:", PT: "Introduza dados aritmeticos:"}
PAUSES = {EN: 'Press "Enter" key to continue...', PT: 'Pressione a tecla "Enter" para continuar...'}
NOTE_LINE = {EN: "Column ", PT: "Coluna "}

SIZE_REQUEST = re.compile(rb"\x1b\[8;(\d+);(\d+)t")
# An escape sequence not yet ended at the end of what was read: kept back
# until its end comes, so that a size request is never cut in two.
UNFINISHED = re.compile(rb"\x1b(\[[0-9;?]*|\][^\x07]*)?$")


def set_size(fd, rows, columns):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


class Terminal:
    """`program` in a terminal of `rows` by `columns`. With `follows_size`
    the terminal takes the size the program asks for, as xterm does; without,
    it keeps its size, as most do. Ended, its whole process group, on leaving
    the with block."""

    def __init__(self, program, args=(), rows=7, columns=70, follows_size=False, env=None, timeout=10):
        self.program = program
        self.follows_size = follows_size
        self.timeout = timeout
        self.raw = b""
        self.requests = []  # the sizes asked for, in order
        self.screen = pyte.HistoryScreen(columns, rows, history=10000)
        self.stream = pyte.ByteStream(self.screen)
        self._held = b""
        self._seen = 0
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TERM": "xterm", "LC_ALL": "C.UTF-8",
                       "HOME": os.environ.get("HOME", "/"), "TOLVANEX_HISTORY": ""}
        environment.update(env or {})
        environment = {name: value for name, value in environment.items() if value is not None}
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                set_size(0, rows, columns)
                os.execve(program, [program, *args], environment)
            finally:
                os._exit(127)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.end()

    def end(self):
        if self.pid > 0:
            try:
                os.killpg(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                os.waitpid(self.pid, 0)
            except ChildProcessError:
                pass
            self.pid = -1
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1

    def _take(self, data):
        data = self._held + data
        held = UNFINISHED.search(data)
        self._held = data[held.start():] if held else b""
        data = data[:held.start()] if held else data
        self.raw += data
        at = 0
        for request in SIZE_REQUEST.finditer(data):
            self.stream.feed(data[at:request.start()])
            at = request.end()
            rows, columns = int(request.group(1)), int(request.group(2))
            self.requests.append((rows, columns))
            if self.follows_size:
                self.screen.resize(rows, columns)
                set_size(self.fd, rows, columns)
        self.stream.feed(data[at:])

    def read(self, seconds):
        """Reads what comes for `seconds` at most; False at the end of output."""
        ready, _, _ = select.select([self.fd], [], [], seconds)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        self._take(data)
        return True

    def wait_until(self, condition, what):
        deadline = time.monotonic() + self.timeout
        while not condition():
            if time.monotonic() > deadline or not self.read(0.05):
                raise AssertionError(f"{what} did not come; the screen shows:\n" + "\n".join(self.display()))

    def wait_for(self, text):
        """Until `text` has been written since what the last wait found."""
        wanted = text.encode()
        self.wait_until(lambda: self.raw.find(wanted, self._seen) >= 0, repr(text))
        self._seen = self.raw.find(wanted, self._seen) + len(wanted)

    def settle(self, seconds=0.3):
        """Reads until nothing has come for `seconds`."""
        while True:
            before = len(self.raw)
            self.read(seconds)
            if len(self.raw) == before:
                return

    def editing(self):
        """Whether the line editor has the terminal (no line mode): keys typed
        before would be echoed by the terminal itself as well."""
        return not termios.tcgetattr(self.fd)[3] & termios.ICANON

    def type(self, keys):
        """Types `keys` once the line editor has the terminal (a build without
        one never takes it: then after a moment)."""
        deadline = time.monotonic() + 2
        while not self.editing() and time.monotonic() < deadline:
            self.read(0.01)
        os.write(self.fd, keys.encode() if isinstance(keys, str) else keys)

    def display(self):
        return [row.rstrip() for row in self.screen.display]

    def scrolled(self):
        """The rows that scrolled off the top, oldest first."""
        return ["".join(line[x].data for x in range(self.screen.columns)).rstrip()
                for line in self.screen.history.top]

    def everything(self):
        return self.scrolled() + self.display()

    def wait_exit(self):
        """The exit status, once the program has ended after its last output."""
        deadline = time.monotonic() + self.timeout
        while self.read(0.1):
            if time.monotonic() > deadline:
                raise AssertionError("the program did not end; the screen shows:\n" + "\n".join(self.display()))
        _, status = os.waitpid(self.pid, 0)
        self.pid = -1
        return os.waitstatus_to_exitcode(status)
