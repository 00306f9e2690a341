// The console's four operations (title, colours, window size, clear screen),
// done only when a person types at a terminal that takes them: standard input
// and output both a terminal. Everything that draws on the screen asks this
// class.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace tvx {

// What the calculator changes at the terminal: by default title, colours,
// window size and clearing; without colours (NO_COLOR) the rest; plain,
// nothing, the screen staying as the terminal has it.
struct Look {
    bool colours = true;
    bool plain = false;
};

class Terminal {
public:
    // Decides from the streams the calculator reads and writes.
    Terminal(std::FILE* in, std::FILE* out, Look look = {});
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Input and output a terminal, and on POSIX one whose TERM is set and not
    // "dumb": the screen is drawn, and lines are worth editing. Output that
    // goes elsewhere, or input that comes from elsewhere, gets plain text.
    bool interactive() const { return interactive_; }

    // Title, colours and size. Put back at exit, on a fatal signal and on a
    // stop (Ctrl-Z); brought back, with the screen redrawn, when continued.
    void setUp();
    void clearScreen();                 // the visible screen only: the scrollback stays
    void shown(std::string_view text);  // what is on the screen since the clear, to redraw it
    void discardPendingInput();         // typed-ahead input of a terminal, never piped lines
    // The window's size as it is now; false where it cannot be told.
    bool windowSize(std::size_t& rows, std::size_t& columns) const;
    void restore();  // colours and title; the size only if nobody resized the window

    // Asks for a window of `rows` rows, as wide as it is, where the calculator
    // sets the size, and waits a moment for it; a terminal that keeps its
    // size is not asked again. Whether the window has the rows now.
    bool growTo(std::size_t rows);
    // The rows the window had before it grew, if it still has the size it grew to.
    void shrinkBack();

    // Whether the program was continued after a stop, or the window resized,
    // since the last call: the line editor then redraws or measures again.
    static bool takeContinued();
    static bool takeResized();
    // A descriptor that is readable once the program has been continued,
    // until takeContinued(), so that a wait for keys that began after the
    // stop ends too; -1 where there is none.
    static int continuedDescriptor();

private:
    bool inputIsTerminal_ = false;
    bool interactive_ = false;
    bool changed_ = false;
    Look look_;
    bool keepsSize_ = false;      // asked for rows once, and the window stayed as it was
    std::size_t rowsBefore_ = 0;  // before the window grew; 0 when it has not
};

// Whether the locale's character set is UTF-8 (LC_ALL, LC_CTYPE, LANG), so
// that texts may be written with their accents.
bool localeIsUtf8();

}  // namespace tvx
