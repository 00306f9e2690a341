// The console's four operations (title, colours, window size, clear screen),
// done only when standard output is a terminal that takes them. Everything
// that draws on the screen asks this class.
#pragma once

#include <cstdio>

namespace tvx {

class Terminal {
public:
    // Decides from the streams the calculator reads and writes.
    Terminal(std::FILE* in, std::FILE* out);
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // A terminal, and on POSIX one whose TERM is set and not "dumb".
    bool smart() const { return smart_; }
    // A person typing at a smart terminal: lines are worth editing.
    bool interactive() const { return smart_ && inputIsTerminal_; }

    void setUp();                // title, colours, size; restored at exit and on a signal
    void clearScreen();          // the visible screen only: the scrollback stays
    void discardPendingInput();  // typed-ahead input of a terminal, never piped lines
    void restore();              // the colours, title and size found at start

private:
    bool smart_ = false;
    bool inputIsTerminal_ = false;
    bool changed_ = false;
};

}  // namespace tvx
