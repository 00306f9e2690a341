// Lines from the line editor at a terminal, or read plainly.
#include "console/lineeditor.h"

#ifdef TVX_HAVE_LIBEDIT
#include <histedit.h>
#include <unistd.h>

#include <cerrno>
#include <cwchar>

#include "console/historyfile.h"
#include "console/terminal.h"
#endif

namespace tvx {

#ifdef TVX_HAVE_LIBEDIT

namespace {

// The prompt texts are printed before editing starts, on a line of their own.
extern "C" const char* noPrompt(EditLine*) { return ""; }

// One key for the editor. The terminal's own signals are handled by Terminal:
// a stop interrupts the read, and the line is then redrawn; after a resize
// the editor measures the window again before it draws the next key. Bytes
// that are no character of the "C" locale are passed over, as the editor
// itself does.
extern "C" int readKey(EditLine* el, wchar_t* key) {
    int* fd = nullptr;
    el_get(el, EL_CLIENTDATA, &fd);
    for (;;) {
        unsigned char byte = 0;
        const ssize_t n = ::read(*fd, &byte, 1);
        const int error = errno;
        if (Terminal::takeResized()) el_resize(el);
        if (n == 1 && byte < 0x80) {
            *key = static_cast<wchar_t>(byte);
            return 1;
        }
        if (n == 0) return 0;
        if (n < 0 && error != EINTR) {
            errno = error;
            return -1;
        }
        if (Terminal::takeContinued()) el_set(el, EL_REFRESH);
    }
}

}  // namespace

struct LineEditor::Editor {
    EditLine* el = nullptr;
    History* history = nullptr;
    int inFd;
    HistoryFile file;

    Editor(std::FILE* in, std::FILE* out, const Language& language)
        : inFd(::fileno(in)), file(HistoryFile::defaultPath(), language) {
        el = el_init("tolvanex", in, out, stderr);
        history = ::history_init();
        if (el == nullptr || history == nullptr) return;
        HistEvent event;
        ::history(history, &event, H_SETSIZE, static_cast<int>(kHistoryEntries));
        ::history(history, &event, H_SETUNIQUE, 1);
        el_set(el, EL_EDITOR, "emacs");
        el_set(el, EL_SIGNAL, 0);  // Terminal handles the signals
        el_set(el, EL_CLIENTDATA, &inFd);
        el_set(el, EL_GETCFN, readKey);
        el_set(el, EL_PROMPT, noPrompt);
        el_set(el, EL_HIST, ::history, history);
        // Keys that not every terminal description names.
        for (const char* home : {"\033[H", "\033[1~", "\033OH"}) el_set(el, EL_BIND, home, "ed-move-to-beg", nullptr);
        for (const char* end : {"\033[F", "\033[4~", "\033OF"}) el_set(el, EL_BIND, end, "ed-move-to-end", nullptr);
        el_set(el, EL_BIND, "\033[3~", "ed-delete-next-char", nullptr);
        el_set(el, EL_BIND, "^U", "em-kill-line", nullptr);
        el_set(el, EL_BIND, "^R", "em-inc-search-prev", nullptr);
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

LineEditor::LineEditor(std::FILE* in, std::FILE* out, bool edit, const Language& language) : in_(in) {
    if (!edit) return;
    editor_ = std::make_unique<Editor>(in, out, language);
    if (!editor_->ready()) editor_.reset();
}

ReadStatus LineEditor::read(std::string& line, std::size_t limit, bool remember) {
    if (editor_) return editor_->read(line, limit, remember);
    return readLine(in_, line, limit);
}

std::string LineEditor::takeWarning() { return editor_ ? editor_->file.takeWarning() : std::string(); }

#else

struct LineEditor::Editor {};

LineEditor::LineEditor(std::FILE* in, std::FILE*, bool, const Language&) : in_(in) {}

std::string LineEditor::takeWarning() { return {}; }

ReadStatus LineEditor::read(std::string& line, std::size_t limit, bool) { return readLine(in_, line, limit); }

#endif

LineEditor::~LineEditor() = default;

ReadStatus LineEditor::expression(std::string& line) { return read(line, kMaxLine, true); }

ReadStatus LineEditor::pauseLine() {
    std::string ignored;
    return read(ignored, 0, false);
}

}  // namespace tvx
