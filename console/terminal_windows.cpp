// Title, colours, window size and clearing through the Windows console's own
// commands.
#include "console/terminal.h"

#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace tvx {
namespace {
bool isConsole(std::FILE* f) {
    const int fd = _fileno(f);
    return fd >= 0 && _isatty(fd) != 0;
}
}  // namespace

Terminal::Terminal(std::FILE* in, std::FILE* out, Look look)
    : inputIsTerminal_(isConsole(in)), interactive_(inputIsTerminal_ && isConsole(out)), look_(look) {}

// Fixed command texts only: nothing typed by the user reaches the command runner.
void Terminal::setUp() {
    if (!interactive_ || look_.plain) return;
    std::system("title Tolvanex v" TVX_VERSION);
    if (look_.colours) std::system("color 73");
    std::system("MODE con cols=70 lines=7");
    changed_ = true;
}

void Terminal::clearScreen() {
    if (interactive_ && !look_.plain) std::system("cls");
}

// The console's size command clears it as well: the notes scroll instead.
bool Terminal::growTo(std::size_t) { return false; }
void Terminal::shrinkBack() {}

bool localeIsUtf8() { return GetConsoleOutputCP() == CP_UTF8; }

void Terminal::discardPendingInput() {
    if (inputIsTerminal_) FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

bool Terminal::windowSize(std::size_t& rows, std::size_t& columns) const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!interactive_ || !GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return false;
    rows = static_cast<std::size_t>(info.srWindow.Bottom - info.srWindow.Top + 1);
    columns = static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
    return rows > 0 && columns > 0;
}

void Terminal::shown(std::string_view) {}

void Terminal::restore() {
    if (!changed_) return;
    if (look_.colours) std::system("color");
    changed_ = false;
}

bool Terminal::takeContinued() { return false; }
int Terminal::continuedDescriptor() { return -1; }
bool Terminal::takeResized() { return false; }

}  // namespace tvx
