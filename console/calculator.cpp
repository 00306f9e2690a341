// The calculator's loop: prompt, read, evaluate, print, pause, clear.
#include "console/calculator.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/commandword.h"
#include "console/lineeditor.h"
#include "console/linereader.h"
#include "console/output.h"
#include "console/screenfit.h"
#include "console/terminal.h"
#include "evaluator/evaluator.h"
#include "strings/notes.h"
#include "strings/numbers.h"
#include "strings/utf8.h"

namespace tvx {
namespace {

class Calculator {
public:
    Calculator(std::FILE* in, std::FILE* out, const Language& language, const ConsoleOptions& options)
        : text_(language),
          warn_(options.warn),
          digits_(options.digits),
          notice_(options.notice),
          out_(out),
          terminal_(in, out, options.look),
          input_(in, out, terminal_.interactive(), language) {}

    int run() {
        terminal_.setUp();
        // Each result is shown as it comes, so memory running out loses none.
        bool outOfMemory = false;
        try {
            while (askAndEvaluate() && pauseForEnter()) {}
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
        if (terminal_.interactive() && !out_.failed()) show("\n");  // the shell's prompt on a line of its own
        terminal_.restore();
        out_.close();
        if (outOfMemory) {
            reportOutOfMemory(text_);
            return 1;
        }
        if (out_.failed()) {
            reportError(text_, text_.writeError, out_.error());
            return 1;
        }
        if (readError_ != 0) {
            reportError(text_, text_.readError, readError_);
            return 1;
        }
        return standardErrorIntact() && notice_.empty() ? 0 : 1;
    }

private:
    // Reads and evaluates one line; false at the end of input or on a failure.
    bool askAndEvaluate() {
        std::fflush(nullptr);
        terminal_.discardPendingInput();
        input_.discardTypedAhead();
        terminal_.shrinkBack();
        terminal_.clearScreen();
        screen_.clear();
        if (!noticeShown_) {
            std::fputs(notice_.c_str(), stderr);
            noticeShown_ = true;
        }
        const std::string warning = input_.takeWarning();
        if (!warning.empty()) std::fputs(warning.c_str(), stderr);
        if (!show(text_.prompt)) return false;
        switch (input_.expression(line_)) {
            case ReadStatus::end: return false;
            case ReadStatus::error: return failedRead();
            case ReadStatus::tooLong: return print(text_.lineTooLong, kMaxLine);
            case ReadStatus::line: {
                if (terminal_.interactive()) echoed(input_.shown(line_) + '\n');
                if (warn_) typed_ = line_;
                const double current = evalLine(line_, prev_, {warn_ ? &notes_ : nullptr});
                prev_ = current;
                char number[kNumberRoom];
                return print(text_.result, formatNumber(current, digits_, number).data()) && showNotes();
            }
        }
        return false;
    }

    // Shows the pause text and consumes one line, whatever it holds; false at
    // the end of input or on a failure.
    bool pauseForEnter() {
        if (!show(text_.pause)) return false;
        switch (input_.pauseLine()) {
            case ReadStatus::end: return false;
            case ReadStatus::error: return failedRead();
            case ReadStatus::line:
            case ReadStatus::tooLong: return true;
        }
        return false;
    }

    // Every note, each on a line of its own; at a terminal wrapped at word
    // boundaries to the window's width, the window asked for the rows they
    // need below the line and its result, and where it keeps its size they
    // scroll. A word typed to leave or to ask for help gets a note first.
    bool showNotes() {
        std::vector<std::string> lines;
        const std::size_t word = commandWordColumn(typed_, text_);
        if (word != 0) {
            const std::string note = formatText(text_.commandNote, text_.program, text_.program);
            lines.push_back(formatText(text_.noteLine, word, note.c_str()));
        }
        CharacterColumns columns(typed_);
        for (const Note& note : notes_.take()) {
            lines.push_back(formatText(text_.noteLine, columns.of(note.column), describe(note, text_.notes).c_str()));
        }
        std::size_t rows = 0, width = 0;
        if (lines.empty() || !terminal_.interactive() || !terminal_.windowSize(rows, width)) {
            for (const std::string& line : lines) {
                if (!show(line + '\n')) return false;
            }
            return true;
        }
        std::string shown;
        for (const std::string& line : lines) {
            for (const std::string& row : wrapWords(line, width)) shown += row + '\n';
        }
        terminal_.growTo(rowsTaken(screen_, width) + rowsTaken(shown, width) + rowsTaken(text_.pause, width) + 1);
        return show(shown);
    }

    bool failedRead() {
        readError_ = errno != 0 ? errno : EIO;
        return false;
    }

    bool show(std::string_view text) {
        echoed(text);
        return out_.write(text) && out_.flush();
    }

    // What is on the screen since the clear, the editor's echo included.
    void echoed(std::string_view text) {
        terminal_.shown(text);
        if (terminal_.interactive()) screen_ += text;
    }

    template <typename... Values>
    bool print(const char* format, Values... values) {
        char buffer[256];  // a result, or the message of a line refused
        const int length = std::snprintf(buffer, sizeof buffer, format, values...);
        if (length < 0) return false;
        if (static_cast<std::size_t>(length) < sizeof buffer) {
            return show(std::string_view(buffer, static_cast<std::size_t>(length)));
        }
        return show(formatText(format, values...));
    }

    const Language& text_;
    bool warn_;
    int digits_;
    std::string notice_;
    bool noticeShown_ = false;
    NoteCollector notes_;
    Output out_;
    Terminal terminal_;
    LineEditor input_;
    std::string line_;    // the line typed
    std::string typed_;   // with notes on, the line as typed, for their columns
    std::string screen_;  // at a terminal, what is shown since the clear
    double prev_ = 0.0;
    int readError_ = 0;
};

}  // namespace

int runCalculator(std::FILE* in, std::FILE* out, const Language& language, const ConsoleOptions& options) {
    return Calculator(in, out, language, options).run();
}

}  // namespace tvx
