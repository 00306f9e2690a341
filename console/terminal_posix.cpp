// Title, colours, window size and clearing through control sequences, put
// back at exit, on a fatal signal and on a stop.
#include "console/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tvx {
namespace {

// Everything a signal handler sends or sets, prepared beforehand.
constexpr char kSetUp[] =
    "\x1b[22;0t"  // save the title
    "\x1b]0;Tolvanex v" TVX_VERSION
    "\x07"
    "\x1b[36;47m"    // aqua text on light grey
    "\x1b[8;7;70t";  // 70 columns by 7 lines, where the terminal allows it
constexpr char kClear[] = "\x1b[H\x1b[2J";
constexpr char kRestore[] = "\x1b[0m\x1b[23;0t";  // colours reset, the saved title back
constexpr unsigned short kRows = 7, kColumns = 70;

char sizeBackBytes[32];  // asks for the size found at start
std::size_t sizeBackLength = 0;
termios startModes{};
bool haveStartModes = false;

// What is on the screen since the last clear. Written only by the main
// program, and its length only after the characters, so a handler reads
// whole text.
char screen[8192];
volatile std::sig_atomic_t screenLength = 0;

volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;
// A byte goes into this pipe with each continuation: a stop that comes
// between two reads interrupts none, and the wait for the next keys must
// still hear of it.
int continuedPipe[2] = {-1, -1};

void writeAll(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<std::size_t>(n);
    }
}

template <std::size_t N>
void writeText(const char (&text)[N]) {
    writeAll(text, N - 1);
}

// The start size back, but only while the window has the size set here: a
// window the person resized since stays as they left it.
void putBackSize() {
    winsize now{};
    if (sizeBackLength > 0 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &now) == 0 && now.ws_row == kRows &&
        now.ws_col == kColumns) {
        writeAll(sizeBackBytes, sizeBackLength);
    }
}

// A stop interrupts a read (no restart), so that the line editor hears of it
// and redraws; a resize only restarts it, as no write should fail for it.
void install(int sig, void (*handler)(int), int flags = 0) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(sig, &action, nullptr);
}

// After Ctrl-C the shell goes on to a fresh line itself, as for any program
// that Ctrl-C ends; any other end gets one here.
extern "C" void restoreAndExit(int sig) {
    if (sig != SIGINT) writeText("\r\n");
    writeText(kRestore);
    putBackSize();
    if (haveStartModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &startModes);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Ctrl-Z, or a read or write from the background: the terminal as at exit,
// then the stop; once continued, the calculator's terminal and screen again.
extern "C" void stopAndContinue(int sig) {
    const int savedErrno = errno;
    termios modes{};
    const bool haveModes = haveStartModes && ::tcgetattr(STDIN_FILENO, &modes) == 0;
    if (haveModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &startModes);
    writeText(kRestore);
    std::signal(sig, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    std::raise(sig);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until continued
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);
    install(sig, stopAndContinue);
    if (haveModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
    writeText(kSetUp);
    writeText(kClear);
    writeAll(screen, static_cast<std::size_t>(screenLength));
    continued = 1;
    if (continuedPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(continuedPipe[1], &byte, 1);  // a full pipe wakes all the same
    }
    errno = savedErrno;
}

extern "C" void noteResize(int) { resized = 1; }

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
// only a terminal and the signal handlers can send the same way.
Terminal::Terminal(std::FILE* in, std::FILE* out)
    : inputIsTerminal_(isTerminal(in) && ::fileno(in) == STDIN_FILENO),
      interactive_(inputIsTerminal_ && isTerminal(out) && ::fileno(out) == STDOUT_FILENO && !termIsDumb()) {}

void Terminal::setUp() {
    if (!interactive_) return;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
        !(size.ws_row == kRows && size.ws_col == kColumns)) {
        const int n = std::snprintf(sizeBackBytes, sizeof sizeBackBytes, "\x1b[8;%u;%ut", unsigned{size.ws_row},
                                    unsigned{size.ws_col});
        sizeBackLength = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    haveStartModes = inputIsTerminal_ && ::tcgetattr(STDIN_FILENO, &startModes) == 0;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) install(sig, restoreAndExit);
    if (continuedPipe[0] < 0 && ::pipe2(continuedPipe, O_CLOEXEC | O_NONBLOCK) != 0) continuedPipe[0] = -1;
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) install(sig, stopAndContinue);
    install(SIGWINCH, noteResize, SA_RESTART);
    std::fflush(stdout);
    writeText(kSetUp);
    changed_ = true;
}

void Terminal::clearScreen() {
    if (!interactive_) return;
    std::fflush(stdout);
    screenLength = 0;
    writeText(kClear);
}

void Terminal::shown(std::string_view text) {
    if (!interactive_) return;
    const auto length = static_cast<std::size_t>(screenLength);
    const std::size_t room = sizeof screen - length;
    const std::size_t kept = std::min(room, text.size());
    std::copy_n(text.data(), kept, screen + length);
    screenLength = static_cast<std::sig_atomic_t>(length + kept);
}

bool Terminal::windowSize(std::size_t& rows, std::size_t& columns) const {
    winsize size{};
    if (!interactive_ || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return false;
    }
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
}

void Terminal::discardPendingInput() {
    if (inputIsTerminal_) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void Terminal::restore() {
    if (!changed_) return;
    std::fflush(stdout);
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH}) std::signal(sig, SIG_DFL);
    writeText(kRestore);
    putBackSize();
    changed_ = false;
}

bool Terminal::takeContinued() {
    char bytes[64];
    if (continuedPipe[0] >= 0) {
        while (::read(continuedPipe[0], bytes, sizeof bytes) > 0) {}
    }
    if (continued == 0) return false;
    continued = 0;
    return true;
}

int Terminal::continuedDescriptor() { return continuedPipe[0]; }

bool Terminal::takeResized() {
    if (resized == 0) return false;
    resized = 0;
    return true;
}

}  // namespace tvx
