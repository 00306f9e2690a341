// Lines from the line editor at a terminal, or read plainly.
//
// The editor reads the terminal's keys raw and keeps the line as the bytes
// typed: nothing is decoded away, so the evaluator and the history get what
// tolvanex-batch would get from the same bytes. What the terminal is shown
// for them comes from Charset (glyphs.h): the cursor steps from glyph to
// glyph, and a glyph is redrawn in as many columns as it takes.
#include "console/lineeditor.h"

#ifdef TVX_LINE_EDITOR
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <vector>

#include "console/glyphs.h"
#include "console/historyfile.h"
#include "console/terminal.h"
#endif

namespace tvx {

#ifdef TVX_LINE_EDITOR

namespace {

constexpr unsigned char control(char letter) { return static_cast<unsigned char>(letter) & 0x1f; }

constexpr unsigned char kInterrupt = control('C');
constexpr int kSequenceWait = 50;  // milliseconds
constexpr std::string_view kSearching = "(reverse-i-search)`";
constexpr std::string_view kSearchFailed = "(failed reverse-i-search)`";
constexpr std::string_view kSearchEnd = "': ";

// A byte that goes into the line as it is: anything but a control, and Tab.
bool isText(unsigned char c) { return (c >= 0x20 && c != 0x7f) || c == '\t'; }

enum class Key {
    text,  // `byte`, and the text bytes that follow it in the block
    literal,
    enter,
    interrupt,
    endOrDelete,
    backspace,
    deleteNext,
    left,
    right,
    home,
    end,
    up,
    down,
    killLine,
    killToEnd,
    search,
    cancel,
    redraw,
    escape,
    other,  // a key that does nothing here
};

// The key of a control byte.
Key controlKey(unsigned char c) {
    switch (c) {
        case '\r':
        case '\n': return Key::enter;
        case kInterrupt: return Key::interrupt;
        case control('D'): return Key::endOrDelete;
        case 0x7f:
        case control('H'): return Key::backspace;
        case control('A'): return Key::home;
        case control('E'): return Key::end;
        case control('B'): return Key::left;
        case control('F'): return Key::right;
        case control('P'): return Key::up;
        case control('N'): return Key::down;
        case control('U'): return Key::killLine;
        case control('K'): return Key::killToEnd;
        case control('R'): return Key::search;
        case control('G'): return Key::cancel;
        case control('L'): return Key::redraw;
        case control('V'): return Key::literal;
        default: return Key::other;
    }
}

// The key that an escape sequence ends in: "ESC [ parameters final" or
// "ESC O final", as terminals send the arrows, Home, End and Delete.
Key sequenceKey(unsigned char final, std::string_view parameters) {
    switch (final) {
        case 'A': return Key::up;
        case 'B': return Key::down;
        case 'C': return Key::right;
        case 'D': return Key::left;
        case 'H': return Key::home;
        case 'F': return Key::end;
        case '~':
            if (parameters == "1" || parameters == "7") return Key::home;
            if (parameters == "4" || parameters == "8") return Key::end;
            if (parameters == "3") return Key::deleteNext;
            return Key::other;
        default: return Key::other;
    }
}

// A place on the screen, counted from the first row of the line. A column
// equal to the window's width is the terminal's own state after it drew in
// the last column: the next character goes on the next row.
struct Place {
    std::size_t row = 0, column = 0;
};

// Where `g` starts when drawn from `at`: a glyph drawn whole that does not
// fit in the row goes to the next one, as the terminal wraps it.
Place startOf(Place at, const Glyph& g, std::size_t columns) {
    const std::size_t first = g.escaped ? 1 : g.width;
    if (at.column > 0 && at.column + first > columns) return {at.row + 1, 0};
    return at;
}

Place after(Place at, const Glyph& g, std::size_t columns) {
    if (!g.escaped) {
        at = startOf(at, g, columns);
        at.column += g.width;
        return at;
    }
    for (std::size_t i = 0; i < g.width; ++i) {
        if (at.column >= columns) at = {at.row + 1, 0};
        ++at.column;
    }
    return at;
}

bool sameLook(const Glyph& a, const Glyph& b) { return a.shown == b.shown && a.width == b.width; }

// What the key function keeps between keys. Keys are read a block at a time,
// so that a long paste costs one read and one redraw per block.
struct Keys {
    explicit Keys(int from) : fd(from) {}
    int fd;
    unsigned char block[4096];
    std::size_t at = 0, end = 0;
};

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that is gone: the next read says so
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

struct LineEditor::Editor {
    Keys keys;
    int outFd;
    std::FILE* out;
    HistoryFile file;
    Charset charset = Charset::fromEnvironment();
    std::vector<std::string> history;  // oldest first, at most kHistoryEntries

    // The line being edited.
    std::string line;
    std::size_t cursor = 0;     // a byte offset, always at the start of a glyph
    std::size_t historyAt = 0;  // the entry shown; history.size() for the new line
    std::string draft;          // the new line, while an entry is shown
    bool interrupted = false;   // Ctrl-C: the read ends, and the program with it
    bool searching = false;     // Ctrl-R
    std::string pattern;        // what is searched for
    std::size_t found = 0;      // the entry found, history.size() for none
    std::size_t foundAt = 0;    // where in it
    bool searchFailed = false;  // the pattern is in no older entry
    std::string beforeSearch;   // the line and cursor that Ctrl-G brings back
    std::size_t cursorBeforeSearch = 0;

    // What the screen shows of it.
    std::vector<Glyph> drawn;
    Place terminalAt;         // the terminal's cursor
    std::size_t columns = 0;  // the window's width when `drawn` was drawn
    bool redrawAll = false;   // after a resize
    // What `drawn` was drawn from.
    std::string drawnLine, drawnPattern;
    std::size_t drawnCursor = 0;
    bool drawnSearching = false, drawnFailed = false;
    const char* newline = "\r\n";  // "\n" where the terminal adds the CR itself

    Editor(std::FILE* in, std::FILE* output, const Language& text)
        : keys(::fileno(in)), outFd(::fileno(output)), out(output), file(HistoryFile::fromEnvironment(text)) {
        for (std::string& entry : file.load()) remember(std::move(entry));
    }

    void remember(std::string entry) {
        if (!history.empty() && history.back() == entry) return;
        history.push_back(std::move(entry));
        if (history.size() > kHistoryEntries) history.erase(history.begin());
    }

    std::size_t windowColumns() const {
        winsize size{};
        if (::ioctl(outFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
        return 80;
    }

    // Waits for keys. A stop can come between two reads as well as during
    // one, so the wait ends too once the program is continued, and then
    // gives false: the line is to be drawn again.
    bool keysCame() {
        const int continuedFd = Terminal::continuedDescriptor();
        if (continuedFd < 0) return true;
        pollfd waits[2] = {{keys.fd, POLLIN, 0}, {continuedFd, POLLIN, 0}};
        for (;;) {
            const int n = ::poll(waits, 2, -1);
            const int error = errno;
            if (Terminal::takeResized()) resized();
            if (Terminal::takeContinued()) return false;
            if (n > 0 && waits[0].revents != 0) return true;
            if (n < 0 && error != EINTR) return true;  // the read reports what is wrong
        }
    }

    void resized() {
        redrawAll = true;
        refresh();
    }

    // Continued after a stop: the terminal has cleared the screen and shown
    // the prompt again, and the cursor is where the line begins.
    void continued() {
        drawn.clear();
        terminalAt = {};
        refresh(true);
    }

    enum class Got { byte, end, error };

    // The next byte typed; the screen shows every key read before it waits.
    Got nextByte(unsigned char& byte) {
        while (keys.at == keys.end) {
            refresh();
            if (!keysCame()) {
                continued();
                continue;
            }
            const ssize_t n = ::read(keys.fd, keys.block, sizeof keys.block);
            const int error = errno;
            if (Terminal::takeResized()) resized();
            if (n == 0) return Got::end;
            if (n < 0) {
                if (error != EINTR) {
                    errno = error;
                    return Got::error;
                }
                if (Terminal::takeContinued()) continued();
                continue;
            }
            keys.at = 0;
            keys.end = static_cast<std::size_t>(n);
        }
        byte = keys.block[keys.at++];
        return Got::byte;
    }

    // One key; an escape sequence is read whole.
    Got nextKey(Key& key, unsigned char& byte) {
        Got got = nextByte(byte);
        if (got != Got::byte) return got;
        if (isText(byte)) {
            key = Key::text;
            return got;
        }
        if (byte != 0x1b) {
            key = controlKey(byte);
            return got;
        }
        // Escape alone, or the start of a sequence: a terminal sends a
        // sequence whole, so a byte that does not follow at once is a key
        // of its own.
        key = Key::escape;
        if (keys.at == keys.end) {
            pollfd wait = {keys.fd, POLLIN, 0};
            if (::poll(&wait, 1, kSequenceWait) <= 0) return got;
        }
        if ((got = nextByte(byte)) != Got::byte) return got;
        if (byte != '[' && byte != 'O') {
            --keys.at;  // the next key
            return got;
        }
        const bool csi = byte == '[';
        std::string parameters;
        while ((got = nextByte(byte)) == Got::byte && csi && byte >= 0x20 && byte < 0x40) {
            if (parameters.size() < 16) parameters += static_cast<char>(byte);
        }
        if (got != Got::byte) return got;
        key = sequenceKey(byte, parameters);
        return got;
    }

    // The glyphs shown for the line, and the one the cursor is on (their
    // number when it is at the end).
    std::vector<Glyph> shownGlyphs(std::size_t& cursorGlyph) {
        std::vector<Glyph> glyphs = charset.glyphs(line);
        cursorGlyph = glyphOf(glyphs, cursor);
        if (!searching) return glyphs;
        std::string head(searchFailed ? kSearchFailed : kSearching);
        head += pattern;
        head += kSearchEnd;
        std::vector<Glyph> all = charset.glyphs(head);
        cursorGlyph += all.size();
        all.insert(all.end(), glyphs.begin(), glyphs.end());
        return all;
    }

    // The glyph that starts at `at`, or the one after it when `at` falls
    // inside one; glyphs.size() at the end.
    static std::size_t glyphOf(const std::vector<Glyph>& glyphs, std::size_t at) {
        const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), at,
                                         [](const Glyph& g, std::size_t a) { return g.begin < a; });
        return static_cast<std::size_t>(it - glyphs.begin());
    }

    void moveTo(std::string& bytes, Place to) {
        char sequence[32];
        const auto csi = [&](std::size_t n, char final) {
            const int length = std::snprintf(sequence, sizeof sequence, "\x1b[%zu%c", n, final);
            bytes.append(sequence, static_cast<std::size_t>(length));
        };
        if (to.row < terminalAt.row) csi(terminalAt.row - to.row, 'A');
        if (to.row > terminalAt.row) csi(to.row - terminalAt.row, 'B');
        if (to.column < terminalAt.column) {
            const std::size_t n = terminalAt.column - to.column;
            if (n <= 8) bytes.append(n, '\b');
            else csi(n, 'D');
        }
        if (to.column > terminalAt.column) csi(to.column - terminalAt.column, 'C');
        terminalAt = to;
    }

    // Brings the screen up to the line: the glyphs added at the end of what
    // is shown are drawn alone, anything else redraws the line.
    void refresh(bool whole = false) {
        if (!whole && !redrawAll && line == drawnLine && cursor == drawnCursor && searching == drawnSearching &&
            (!searching || (pattern == drawnPattern && searchFailed == drawnFailed)) && windowColumns() == columns) {
            return;  // nothing to do, as after every block of a paste that the line no longer takes
        }
        drawnLine = line;
        drawnCursor = cursor;
        drawnSearching = searching;
        drawnPattern = pattern;
        drawnFailed = searchFailed;
        std::size_t cursorGlyph = 0;
        const std::vector<Glyph> glyphs = shownGlyphs(cursorGlyph);
        const std::size_t width = windowColumns();
        whole = whole || redrawAll || width != columns || glyphs.size() < drawn.size() ||
                !std::equal(drawn.begin(), drawn.end(), glyphs.begin(), sameLook);
        std::string bytes;
        Place end;
        std::size_t kept = 0;
        if (whole) {
            bytes += '\r';
            if (terminalAt.row > 0) bytes += "\x1b[" + std::to_string(terminalAt.row) + "A";
            bytes += "\x1b[J";
            terminalAt = {};
            redrawAll = false;
            columns = width;
        } else {
            kept = drawn.size();
            for (std::size_t i = 0; i < kept; ++i) end = after(end, glyphs[i], width);
            // No cursor movement reaches the state after the last column; the
            // next row, which the drawing went on to, begins at the same place.
            if (end.column >= width) end = {end.row + 1, 0};
            if (kept < glyphs.size()) moveTo(bytes, end);
        }
        for (std::size_t i = kept; i < glyphs.size(); ++i) {
            end = after(end, glyphs[i], width);
            bytes += glyphs[i].shown;
            terminalAt = end;
        }
        if (terminalAt.column >= width) {  // on to the next row, where the cursor shows
            bytes += newline;
            terminalAt = {terminalAt.row + 1, 0};
        }
        Place target;
        for (std::size_t i = 0; i < cursorGlyph && i < glyphs.size(); ++i) target = after(target, glyphs[i], width);
        if (cursorGlyph < glyphs.size()) target = startOf(target, glyphs[cursorGlyph], width);
        else if (target.column >= width) target = {target.row + 1, 0};
        moveTo(bytes, target);
        drawn = glyphs;
        writeAll(outFd, bytes);
    }

    void bell() { writeAll(outFd, "\a"); }

    // The glyphs of the line, and the one the cursor is on.
    std::size_t cursorGlyph(std::vector<Glyph>& glyphs) const {
        glyphs = charset.glyphs(line);
        return glyphOf(glyphs, cursor);
    }

    // The text typed or pasted from `first` on: it and the text bytes after
    // it in the block, taken off the block.
    std::string textRun(unsigned char first) {
        const unsigned char* from = keys.block + keys.at;
        const unsigned char* stop = std::find_if(from, static_cast<const unsigned char*>(keys.block + keys.end),
                                                 [](unsigned char c) { return !isText(c); });
        keys.at = static_cast<std::size_t>(stop - keys.block);
        std::string text(1, static_cast<char>(first));
        text.append(reinterpret_cast<const char*>(from), static_cast<std::size_t>(stop - from));
        return text;
    }

    // Text at the cursor. A line longer than any the calculator takes stops
    // growing: what follows, up to Enter, is dropped unread, so that a paste
    // of any length keeps memory bounded; the line is refused on Enter.
    void insert(std::string text) {
        if (line.size() > kMaxLine) return;
        text.resize(std::min(text.size(), kMaxLine + 1 - line.size()));
        line.insert(cursor, text);
        cursor += text.size();
    }

    void show(std::string entry) {
        line = std::move(entry);
        cursor = line.size();
    }

    // Ctrl-R: the newest entry from `from` down that holds the pattern.
    void find(std::size_t from) {
        for (std::size_t i = std::min(from, history.size()); i-- > 0;) {
            const std::size_t at = history[i].find(pattern);
            if (at != std::string::npos) {
                found = i;
                foundAt = at;
                searchFailed = false;
                line = history[i];
                cursor = at;
                return;
            }
        }
        searchFailed = true;
        bell();
    }

    // A key while searching; false when it ends the search and is then the
    // editor's, with the entry found as the line.
    bool searchKey(Key key, unsigned char byte) {
        switch (key) {
            case Key::text:
                if (pattern.size() < kMaxLine) {
                    pattern += textRun(byte);
                    find(found < history.size() ? found + 1 : history.size());
                }
                return true;
            case Key::search:
                if (!pattern.empty()) find(found < history.size() ? found : history.size());
                return true;
            case Key::backspace: {
                std::vector<Glyph> glyphs = charset.glyphs(pattern);
                if (glyphs.empty()) return true;
                pattern.resize(glyphs.back().begin);
                found = history.size();
                if (pattern.empty()) {
                    searchFailed = false;
                    line = beforeSearch;
                    cursor = cursorBeforeSearch;
                } else {
                    find(history.size());
                }
                return true;
            }
            case Key::cancel:
                searching = false;
                line = beforeSearch;
                cursor = cursorBeforeSearch;
                return true;
            case Key::escape: searching = false; return true;  // the line found stays
            default: searching = false; return false;
        }
    }

    // Edits one line; `limit` only decides whether it is refused.
    ReadStatus edit() {
        line.clear();
        cursor = 0;
        historyAt = history.size();
        searching = false;
        drawn.clear();
        drawnLine.clear();
        drawnCursor = 0;
        drawnSearching = false;
        terminalAt = {};
        columns = windowColumns();
        for (;;) {
            Key key = Key::other;
            unsigned char byte = 0;
            const Got got = nextKey(key, byte);
            if (got == Got::end) return ReadStatus::end;
            if (got == Got::error) return ReadStatus::error;
            if (searching && searchKey(key, byte)) continue;
            std::vector<Glyph> glyphs;
            std::size_t at = 0;
            if (key == Key::endOrDelete || key == Key::deleteNext || key == Key::backspace || key == Key::left ||
                key == Key::right) {
                at = cursorGlyph(glyphs);
            }
            switch (key) {
                case Key::text: insert(textRun(byte)); break;
                case Key::literal:  // the next byte as it is, but a line's end, which no line holds
                    if (nextByte(byte) == Got::byte && byte != '\n' && byte != '\r') insert(std::string(1, byte));
                    break;
                case Key::enter:
                    cursor = line.size();
                    refresh();
                    // On to the next row, unless a line that ends at the
                    // window's edge took the cursor there already.
                    if (drawn.empty() || terminalAt.column != 0) writeAll(outFd, newline);
                    return ReadStatus::line;
                case Key::interrupt:
                    // The cursor goes to the end of the line, so that the line
                    // stays in view whole; the program then ends as interrupted.
                    cursor = line.size();
                    refresh(true);
                    interrupted = true;
                    return ReadStatus::end;
                case Key::endOrDelete:  // the end on an empty line, shown as nothing
                    if (line.empty()) return ReadStatus::end;
                    if (at < glyphs.size()) line.erase(glyphs[at].begin, glyphs[at].end - glyphs[at].begin);
                    break;
                case Key::deleteNext:
                    if (at < glyphs.size()) line.erase(glyphs[at].begin, glyphs[at].end - glyphs[at].begin);
                    break;
                case Key::backspace:
                    if (at > 0) {
                        line.erase(glyphs[at - 1].begin, glyphs[at - 1].end - glyphs[at - 1].begin);
                        cursor = glyphs[at - 1].begin;
                    }
                    break;
                case Key::left:
                    if (at > 0) cursor = glyphs[at - 1].begin;
                    break;
                case Key::right:
                    if (at < glyphs.size()) cursor = glyphs[at].end;
                    break;
                case Key::home: cursor = 0; break;
                case Key::end: cursor = line.size(); break;
                case Key::up:
                    if (historyAt == 0) {
                        bell();
                        break;
                    }
                    if (historyAt == history.size()) draft = line;
                    show(history[--historyAt]);
                    break;
                case Key::down:
                    if (historyAt >= history.size()) {
                        bell();
                        break;
                    }
                    ++historyAt;
                    show(historyAt == history.size() ? draft : history[historyAt]);
                    break;
                case Key::killLine:
                    line.clear();
                    cursor = 0;
                    break;
                case Key::killToEnd: line.erase(cursor); break;
                case Key::search:
                    searching = true;
                    pattern.clear();
                    found = history.size();
                    searchFailed = false;
                    beforeSearch = line;
                    cursorBeforeSearch = cursor;
                    break;
                case Key::redraw: redrawAll = true; break;
                case Key::cancel:
                case Key::escape:
                case Key::other: break;
            }
        }
    }

    ReadStatus read(std::string& result, std::size_t limit, bool keep) {
        termios modes{};
        const bool raw = ::tcgetattr(keys.fd, &modes) == 0;
        if (raw) {
            const tcflag_t crlf = OPOST | ONLCR;
            newline = (modes.c_oflag & crlf) == crlf ? "\n" : "\r\n";
            termios editing = modes;
            // Keys one at a time, unechoed; Ctrl-C reaches the editor as a
            // key, while Ctrl-Z and Ctrl-\ stay the terminal's signals.
            editing.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
            editing.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
            editing.c_cc[VINTR] = _POSIX_VDISABLE;
            editing.c_cc[VMIN] = 1;
            editing.c_cc[VTIME] = 0;
            ::tcsetattr(keys.fd, TCSADRAIN, &editing);
        }
        errno = 0;
        const ReadStatus status = edit();
        const int error = errno;
        if (raw) ::tcsetattr(keys.fd, TCSADRAIN, &modes);
        if (interrupted) {
            std::fputs("^C", out);  // as the terminal shows it; the shell goes on to a fresh line
            std::fflush(out);
            std::raise(SIGINT);
        }
        errno = error;
        if (status != ReadStatus::line) return status;
        if (line.size() > limit) {
            result.clear();
            return ReadStatus::tooLong;  // never kept
        }
        result = line;
        if (keep && !result.empty()) {
            remember(result);
            file.add(result);
        }
        return ReadStatus::line;
    }
};

LineEditor::LineEditor(std::FILE* in, std::FILE* out, bool edit, const Language& text) : in_(in) {
    termios modes{};
    if (edit && ::tcgetattr(::fileno(in), &modes) == 0) editor_ = std::make_unique<Editor>(in, out, text);
}

ReadStatus LineEditor::read(std::string& line, std::size_t limit, bool remember) {
    if (editor_) return editor_->read(line, limit, remember);
    return readLine(in_, line, limit);
}

std::string LineEditor::takeWarning() { return editor_ ? editor_->file.takeWarning() : std::string(); }

void LineEditor::discardTypedAhead() {
    if (editor_) editor_->keys.at = editor_->keys.end = 0;
}

std::string LineEditor::shown(const std::string& line) const {
    if (!editor_) return line;
    std::string text;
    for (const Glyph& g : editor_->charset.glyphs(line)) text += g.shown;
    return text;
}

#else

struct LineEditor::Editor {};

LineEditor::LineEditor(std::FILE* in, std::FILE*, bool, const Language&) : in_(in) {}

std::string LineEditor::takeWarning() { return {}; }

void LineEditor::discardTypedAhead() {}

std::string LineEditor::shown(const std::string& line) const { return line; }

ReadStatus LineEditor::read(std::string& line, std::size_t limit, bool) { return readLine(in_, line, limit); }

#endif

LineEditor::~LineEditor() = default;

ReadStatus LineEditor::expression(std::string& line) { return read(line, kMaxLine, true); }

ReadStatus LineEditor::pauseLine() {
    std::string ignored;
    return read(ignored, 0, false);
}

}  // namespace tvx
