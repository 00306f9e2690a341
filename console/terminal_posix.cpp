// Title, colours, window size and clearing through control sequences, put
// back at exit, on a fatal signal and on a stop.
#include "console/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tvx {
namespace {

// Everything a signal handler sends or sets, prepared beforehand: what the
// look asks for at start and after a stop, and what puts the terminal back.
constexpr char kTitle[] =
    "\x1b[22;0t"  // save the title
    "\x1b]0;Tolvanex v" TVX_VERSION "\x07";
constexpr char kColours[] = "\x1b[36;47m";  // aqua text on light grey
constexpr char kSize[] = "\x1b[8;7;70t";    // 70 columns by 7 lines, where the terminal allows it
constexpr char kClear[] = "\x1b[H\x1b[2J";
constexpr char kColoursBack[] = "\x1b[0m";
constexpr char kTitleBack[] = "\x1b[23;0t";  // the saved title
constexpr unsigned short kRows = 7, kColumns = 70;

char setUpBytes[sizeof kTitle + sizeof kColours + sizeof kSize];
std::size_t setUpLength = 0;
char restoreBytes[sizeof kColoursBack + sizeof kTitleBack];
std::size_t restoreLength = 0;
bool clears = true;

// The size the calculator last asked for, to put the start size back only
// while the window has it.
volatile std::sig_atomic_t askedRows = kRows;
volatile std::sig_atomic_t askedColumns = kColumns;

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

template <std::size_t N, std::size_t M>
void append(char (&bytes)[N], std::size_t& length, const char (&text)[M]) {
    std::copy_n(text, M - 1, bytes + length);
    length += M - 1;
}

void askForSize(std::size_t rows, unsigned columns) {
    char request[48];
    const int n = std::snprintf(request, sizeof request, "\x1b[8;%zu;%ut", rows, columns);
    if (n > 0 && static_cast<std::size_t>(n) < sizeof request) writeAll(request, static_cast<std::size_t>(n));
}

bool sizeNow(winsize& size) {
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
}

// The start size back, but only while the window has the size set here: a
// window the person resized since stays as they left it.
void putBackSize() {
    winsize now{};
    if (sizeBackLength > 0 && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &now) == 0 && now.ws_row == askedRows &&
        now.ws_col == askedColumns) {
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
    writeAll(restoreBytes, restoreLength);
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
    writeAll(restoreBytes, restoreLength);
    std::signal(sig, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    std::raise(sig);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until continued
    ::sigprocmask(SIG_BLOCK, &stop, nullptr);
    install(sig, stopAndContinue);
    if (haveModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
    writeAll(setUpBytes, setUpLength);
    if (setUpLength > 0) {
        askedRows = kRows;
        askedColumns = kColumns;
    }
    if (clears) writeText(kClear);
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
Terminal::Terminal(std::FILE* in, std::FILE* out, Look look)
    : inputIsTerminal_(isTerminal(in) && ::fileno(in) == STDIN_FILENO),
      interactive_(inputIsTerminal_ && isTerminal(out) && ::fileno(out) == STDOUT_FILENO && !termIsDumb()),
      look_(look) {}

void Terminal::setUp() {
    if (!interactive_) return;
    setUpLength = restoreLength = 0;
    clears = !look_.plain;
    if (!look_.plain) {
        append(setUpBytes, setUpLength, kTitle);
        if (look_.colours) append(setUpBytes, setUpLength, kColours);
        append(setUpBytes, setUpLength, kSize);
        if (look_.colours) append(restoreBytes, restoreLength, kColoursBack);
        append(restoreBytes, restoreLength, kTitleBack);
    }
    winsize size{};
    if (!look_.plain && sizeNow(size) && !(size.ws_row == kRows && size.ws_col == kColumns)) {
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
    writeAll(setUpBytes, setUpLength);
    changed_ = true;
}

void Terminal::clearScreen() {
    if (!interactive_) return;
    screenLength = 0;
    if (!clears) return;
    std::fflush(stdout);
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
    writeAll(restoreBytes, restoreLength);
    putBackSize();
    changed_ = false;
}

// A terminal answers a request for a size when it gets to it: the window is
// watched half a second at most. One that has not changed by then
// keeps its size, and the notes scroll there; it may still follow later,
// which shrinkBack allows for.
bool Terminal::growTo(std::size_t rows) {
    winsize now{};
    if (!changed_ || look_.plain || !sizeNow(now)) return false;
    if (now.ws_row >= rows) return true;
    if (keepsSize_) return false;
    const unsigned short before = now.ws_row;
    std::fflush(stdout);
    askForSize(rows, now.ws_col);
    if (rowsBefore_ == 0) rowsBefore_ = before;
    for (int step = 0; step < 50 && sizeNow(now) && now.ws_row == before; ++step) {
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
    keepsSize_ = now.ws_row == before;
    askedRows = static_cast<std::sig_atomic_t>(keepsSize_ ? rows : now.ws_row);
    askedColumns = now.ws_col;
    return now.ws_row >= rows;
}

void Terminal::shrinkBack() {
    if (rowsBefore_ == 0) return;
    winsize now{};
    if (sizeNow(now) && now.ws_row == askedRows && now.ws_col == askedColumns && now.ws_row != rowsBefore_) {
        std::fflush(stdout);
        askForSize(rowsBefore_, now.ws_col);
    }
    askedRows = static_cast<std::sig_atomic_t>(rowsBefore_);
    rowsBefore_ = 0;
}

bool localeIsUtf8() {
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", nullptr);
    if (locale == nullptr) return false;
    const char* codeset = ::nl_langinfo_l(CODESET, locale);
    const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    ::freelocale(locale);
    return utf8;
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
