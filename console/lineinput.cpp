// Lines from the line editor at a terminal, or read plainly.
#include "console/lineinput.h"

#ifdef TVX_HAVE_LIBEDIT
#include <histedit.h>
#endif

namespace tvx {

#ifdef TVX_HAVE_LIBEDIT

// The prompt texts are printed before editing starts, on a line of their own.
extern "C" {
static const char* noPrompt(EditLine*) { return ""; }
}

// Owns both libedit handles. A failed start leaves one of them null, so ready() has to be asked
// before read().
struct LineInput::Editor {
    EditLine* el = nullptr;
    History* history = nullptr;

    Editor(std::FILE* in, std::FILE* out) {
        el = el_init("tolvanex", in, out, stderr);
        history = ::history_init();
        if (el == nullptr || history == nullptr) return;
        HistEvent event;
        ::history(history, &event, H_SETSIZE, 1000);
        ::history(history, &event, H_SETUNIQUE, 1);
        // Comes before the bindings below, because choosing an editor loads its default key map
        // and would drop them.
        el_set(el, EL_EDITOR, "emacs");
        el_set(el, EL_SIGNAL, 1);  // the terminal's mode is restored on signals too
        el_set(el, EL_PROMPT, noPrompt);
        el_set(el, EL_HIST, ::history, history);
        // Keys that not every terminal description names.
        for (const char* home : {"\033[H", "\033[1~", "\033OH"}) el_set(el, EL_BIND, home, "ed-move-to-beg", nullptr);
        for (const char* end : {"\033[F", "\033[4~", "\033OF"}) el_set(el, EL_BIND, end, "ed-move-to-end", nullptr);
        el_set(el, EL_BIND, "\033[3~", "ed-delete-next-char", nullptr);
        el_set(el, EL_BIND, "^U", "em-kill-line", nullptr);
    }
    ~Editor() {
        if (history != nullptr) ::history_end(history);
        if (el != nullptr) el_end(el);  // puts the terminal back in its own mode
    }
    bool ready() const { return el != nullptr && history != nullptr; }

    ReadStatus read(std::string& line, std::size_t limit, bool remember) {
        int count = 0;
        const char* text = el_gets(el, &count);
        // Null with a count of 0 is end of input and -1 a failure; both are reported as end here,
        // never as error.
        if (text == nullptr || count <= 0) return ReadStatus::end;
        line.assign(text, static_cast<std::size_t>(count));
        // The LF goes first, then one CR, so "1+2\r\n" becomes "1+2" and neither counts towards
        // the limit.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Entered before the length check, so a line refused as too long can still be recalled and
        // shortened.
        if (remember && !line.empty()) {
            HistEvent event;
            ::history(history, &event, H_ENTER, line.c_str());
        }
        if (line.size() > limit) {
            line.clear();
            return ReadStatus::tooLong;
        }
        return ReadStatus::line;
    }
};

LineInput::LineInput(std::FILE* in, std::FILE* out, bool edit) : in_(in) {
    if (!edit) return;
    editor_ = std::make_unique<Editor>(in, out);
    // When libedit could not start, the null editor_ sends each later read to readLine.
    if (!editor_->ready()) editor_.reset();
}

ReadStatus LineInput::read(std::string& line, std::size_t limit, bool remember) {
    if (editor_) return editor_->read(line, limit, remember);
    return readLine(in_, line, limit);
}

#else

// Empty, but it must be a complete type for unique_ptr's destructor to compile.
struct LineInput::Editor {};

LineInput::LineInput(std::FILE* in, std::FILE*, bool) : in_(in) {}

ReadStatus LineInput::read(std::string& line, std::size_t limit, bool) { return readLine(in_, line, limit); }

#endif

// Defined here rather than in the header, where Editor is still incomplete.
LineInput::~LineInput() = default;

ReadStatus LineInput::expression(std::string& line) { return read(line, kMaxLine, true); }

ReadStatus LineInput::pauseLine() {
    std::string ignored;
    // With a limit of 0, a bare Enter gives line but "abc" gives tooLong; either way a line was
    // consumed.
    return read(ignored, 0, false);
}

}  // namespace tvx
