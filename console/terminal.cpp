// Title, colours, window size and clearing: control sequences on POSIX, the
// console's own commands on Windows.
#include "console/terminal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <csignal>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace tvx {

#ifdef _WIN32

namespace {
bool isConsole(std::FILE* f) {
    const int fd = _fileno(f);
    return fd >= 0 && _isatty(fd) != 0;
}
}  // namespace

Terminal::Terminal(std::FILE* in, std::FILE* out) : smart_(isConsole(out)), inputIsTerminal_(isConsole(in)) {}

// Fixed command texts only: nothing typed by the user reaches the command runner.
void Terminal::setUp() {
    if (!smart_) return;
    std::system("title Tolvanex v" TVX_VERSION);
    std::system("color 73");
    std::system("MODE con cols=70 lines=7");
    changed_ = true;
}

void Terminal::clearScreen() {
    if (smart_) std::system("cls");
}

void Terminal::discardPendingInput() {
    if (inputIsTerminal_) FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

void Terminal::restore() {
    if (!changed_) return;
    std::system("color");
    changed_ = false;
}

#else

namespace {

// What restore() sends, prepared beforehand so that a signal handler can write it.
char restoreBytes[64];
std::size_t restoreLength = 0;

void writeAll(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes, length);
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

void writeText(const char* text) { writeAll(text, std::strlen(text)); }

extern "C" void restoreAndExit(int sig) {
    writeAll("\r\n", 2);
    writeAll(restoreBytes, restoreLength);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool termIsDumb() {
    const char* term = std::getenv("TERM");
    return term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
}

bool isTerminal(std::FILE* f) {
    const int fd = ::fileno(f);
    return fd >= 0 && ::isatty(fd) == 1;
}

}  // namespace

// Control sequences go straight to the output's file descriptor, so they reach
// only a terminal and the signal handler can send the same way.
Terminal::Terminal(std::FILE* in, std::FILE* out)
    : smart_(isTerminal(out) && ::fileno(out) == STDOUT_FILENO && !termIsDumb()),
      inputIsTerminal_(isTerminal(in) && ::fileno(in) == STDIN_FILENO) {}

void Terminal::setUp() {
    if (!smart_) return;
    // Reset colours and pop the saved title; put the window size back if it was known.
    int length = std::snprintf(restoreBytes, sizeof restoreBytes, "\x1b[0m\x1b[23;0t");
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        length += std::snprintf(restoreBytes + length, sizeof restoreBytes - length, "\x1b[8;%u;%ut",
                                unsigned{size.ws_row}, unsigned{size.ws_col});
    }
    restoreLength = static_cast<std::size_t>(length);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, restoreAndExit);
    std::fflush(stdout);
    writeText("\x1b[22;0t"        // save the title
              "\x1b]0;Tolvanex v" TVX_VERSION "\x07"
              "\x1b[36;47m"       // aqua text on light grey
              "\x1b[8;7;70t");    // 70 columns by 7 lines, where the terminal allows it
    changed_ = true;
}

void Terminal::clearScreen() {
    if (!smart_) return;
    std::fflush(stdout);
    writeText("\x1b[H\x1b[2J");
}

void Terminal::discardPendingInput() {
    if (inputIsTerminal_) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void Terminal::restore() {
    if (!changed_) return;
    std::fflush(stdout);
    writeAll(restoreBytes, restoreLength);
    changed_ = false;
}

#endif

}  // namespace tvx
