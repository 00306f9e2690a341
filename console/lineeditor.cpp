// Lines from the line editor at a terminal, or read plainly.
#include "console/lineeditor.h"

#ifdef TVX_HAVE_LIBEDIT
#include <histedit.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cwchar>

#include "console/historyfile.h"
#include "console/terminal.h"
#endif

namespace tvx {

#ifdef TVX_HAVE_LIBEDIT

namespace {

constexpr unsigned char kInterrupt = 0x03;  // Ctrl-C

// What the key function keeps between keys. Keys are read a block at a time,
// so that a long paste costs one read per block.
struct Keys {
    explicit Keys(int from) : fd(from) {}
    int fd;
    unsigned char block[4096];
    std::size_t at = 0, end = 0;
    bool interrupted = false;  // Ctrl-C: the cursor went to the line's end, and the read ends
};

// The prompt texts are printed before editing starts, on a line of their own.
extern "C" const char* noPrompt(EditLine*) { return ""; }

std::size_t lineLength(EditLine* el) {
    const LineInfoW* line = el_wline(el);
    return static_cast<std::size_t>(line->lastchar - line->buffer);
}

// Waits for keys at fd. A stop can come between two reads as well as during
// one, so the wait ends too once the program is continued, and then gives
// false: the line is to be drawn again. After a resize the editor measures
// the window again.
bool keysCame(EditLine* el, int fd) {
    const int continuedFd = Terminal::continuedDescriptor();
    if (continuedFd < 0) return true;
    pollfd waits[2] = {{fd, POLLIN, 0}, {continuedFd, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(waits, 2, -1);
        const int error = errno;
        if (Terminal::takeResized()) el_resize(el);
        if (Terminal::takeContinued()) return false;
        if (n > 0 && waits[0].revents != 0) return true;
        if (n < 0 && error != EINTR) return true;  // the read reports what is wrong
    }
}

// One key for the editor. The terminal's own signals are handled by Terminal:
// a stop interrupts the read, and the line is then redrawn; after a resize
// the editor measures the window again before it draws the next key. Bytes
// that are no character of the "C" locale are passed over, as the editor
// itself does. A line longer than any the calculator takes stops growing:
// what follows, up to Enter, is dropped unread by the editor, so a paste of
// any length keeps memory bounded; the line is refused on Enter.
extern "C" int readKey(EditLine* el, wchar_t* key) {
    Keys* keys = nullptr;
    el_get(el, EL_CLIENTDATA, &keys);
    if (keys->interrupted) return 0;
    for (;;) {
        if (keys->at == keys->end) {
            if (!keysCame(el, keys->fd)) {
                el_set(el, EL_REFRESH);
                continue;
            }
            const ssize_t n = ::read(keys->fd, keys->block, sizeof keys->block);
            const int error = errno;
            if (Terminal::takeResized()) el_resize(el);
            if (n == 0) return 0;
            if (n < 0) {
                if (error != EINTR) {
                    errno = error;
                    return -1;
                }
                if (Terminal::takeContinued()) el_set(el, EL_REFRESH);
                continue;
            }
            keys->at = 0;
            keys->end = static_cast<std::size_t>(n);
        }
        if (lineLength(el) > kMaxLine) {
            const unsigned char* from = keys->block + keys->at;
            const unsigned char* end = keys->block + keys->end;
            const unsigned char* stop =
                std::find_if(from, end, [](unsigned char c) { return c == '\r' || c == '\n' || c == kInterrupt; });
            keys->at = static_cast<std::size_t>(stop - keys->block);
            if (stop == end) continue;
        }
        const unsigned char byte = keys->block[keys->at++];
        if (byte < 0x80) {
            *key = static_cast<wchar_t>(byte);
            return 1;
        }
    }
}

// Ctrl-D: the end on an empty line, shown as nothing; elsewhere the
// character under the cursor goes.
extern "C" unsigned char endOrDelete(EditLine* el, int) {
    const LineInfoW* line = el_wline(el);
    if (line->lastchar == line->buffer) return CC_EOF;
    if (line->cursor == line->lastchar) return CC_NORM;
    el_cursor(el, 1);
    el_deletestr(el, 1);
    return CC_REFRESH;
}

// Ctrl-C: the cursor goes to the end of the line, so that the line stays in
// view whole, and the read ends; the program then ends as interrupted.
extern "C" unsigned char interrupt(EditLine* el, int) {
    Keys* keys = nullptr;
    el_get(el, EL_CLIENTDATA, &keys);
    const LineInfoW* line = el_wline(el);
    el_cursor(el, static_cast<int>(line->lastchar - line->cursor));
    keys->interrupted = true;
    return CC_REFRESH;
}

}  // namespace

struct LineEditor::Editor {
    EditLine* el = nullptr;
    History* history = nullptr;
    Keys keys;
    std::FILE* out;
    HistoryFile file;

    Editor(std::FILE* in, std::FILE* output, const Language& text)
        : keys(::fileno(in)), out(output), file(HistoryFile::fromEnvironment(text)) {
        el = el_init("tolvanex", in, out, stderr);
        history = ::history_init();
        if (el == nullptr || history == nullptr) return;
        HistEvent event;
        ::history(history, &event, H_SETSIZE, static_cast<int>(kHistoryEntries));
        ::history(history, &event, H_SETUNIQUE, 1);
        el_set(el, EL_EDITOR, "emacs");
        el_set(el, EL_SIGNAL, 0);  // Terminal handles the signals
        el_set(el, EL_CLIENTDATA, &keys);
        // Ctrl-C reaches the editor as a key while a line is edited, and
        // is a signal again everywhere else.
        el_set(el, EL_SETTY, "-d", "-intr", nullptr);
        el_set(el, EL_GETCFN, readKey);
        el_set(el, EL_PROMPT, noPrompt);
        el_set(el, EL_HIST, ::history, history);
        // Keys that not every terminal description names.
        for (const char* home : {"\033[H", "\033[1~", "\033OH"}) el_set(el, EL_BIND, home, "ed-move-to-beg", nullptr);
        for (const char* end : {"\033[F", "\033[4~", "\033OF"}) el_set(el, EL_BIND, end, "ed-move-to-end", nullptr);
        el_set(el, EL_BIND, "\033[3~", "ed-delete-next-char", nullptr);
        el_set(el, EL_BIND, "^U", "em-kill-line", nullptr);
        el_set(el, EL_BIND, "^R", "em-inc-search-prev", nullptr);
        el_wset(el, EL_ADDFN, L"tvx-end-or-delete", L"End on an empty line, else delete a character", endOrDelete);
        el_set(el, EL_BIND, "^D", "tvx-end-or-delete", nullptr);
        el_wset(el, EL_ADDFN, L"tvx-interrupt", L"End the program, the line left in view", interrupt);
        el_set(el, EL_BIND, "^C", "tvx-interrupt", nullptr);
        for (const std::string& entry : file.load()) ::history(history, &event, H_ENTER, entry.c_str());
    }
    ~Editor() {
        if (history != nullptr) ::history_end(history);
        if (el != nullptr) el_end(el);  // puts the terminal back in its own mode
    }
    bool ready() const { return el != nullptr && history != nullptr; }

    ReadStatus read(std::string& line, std::size_t limit, bool remember) {
        int count = 0;
        errno = 0;
        const char* text = el_gets(el, &count);
        if (keys.interrupted) {
            std::fputs("^C", out);  // as the terminal shows it; the shell goes on to a fresh line
            std::fflush(out);
            std::raise(SIGINT);
        }
        if (text == nullptr && count < 0) return ReadStatus::error;
        if (text == nullptr || count <= 0) return ReadStatus::end;
        line.assign(text, static_cast<std::size_t>(count));
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > limit) {
            line.clear();
            return ReadStatus::tooLong;  // never kept
        }
        if (remember && !line.empty()) {
            HistEvent event;
            ::history(history, &event, H_ENTER, line.c_str());
            file.add(line);
        }
        return ReadStatus::line;
    }
};

LineEditor::LineEditor(std::FILE* in, std::FILE* out, bool edit, const Language& text) : in_(in) {
    if (!edit) return;
    editor_ = std::make_unique<Editor>(in, out, text);
    if (!editor_->ready()) editor_.reset();
}

ReadStatus LineEditor::read(std::string& line, std::size_t limit, bool remember) {
    if (editor_) return editor_->read(line, limit, remember);
    return readLine(in_, line, limit);
}

std::string LineEditor::takeWarning() { return editor_ ? editor_->file.takeWarning() : std::string(); }

void LineEditor::discardTypedAhead() {
    if (editor_) editor_->keys.at = editor_->keys.end = 0;
}

#else

struct LineEditor::Editor {};

LineEditor::LineEditor(std::FILE* in, std::FILE*, bool, const Language&) : in_(in) {}

std::string LineEditor::takeWarning() { return {}; }

void LineEditor::discardTypedAhead() {}

ReadStatus LineEditor::read(std::string& line, std::size_t limit, bool) { return readLine(in_, line, limit); }

#endif

LineEditor::~LineEditor() = default;

ReadStatus LineEditor::expression(std::string& line) { return read(line, kMaxLine, true); }

ReadStatus LineEditor::pauseLine() {
    std::string ignored;
    return read(ignored, 0, false);
}

}  // namespace tvx
