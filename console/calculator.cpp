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

#include "console/lineeditor.h"
#include "console/linereader.h"
#include "console/output.h"
#include "console/screenfit.h"
#include "console/terminal.h"
#include "evaluator/evaluator.h"
#include "strings/notes.h"
#include "strings/numbers.h"

namespace tvx {
namespace {

class Calculator {
public:
    Calculator(std::FILE* in, std::FILE* out, const Language& language, bool warn, int digits)
        : text_(language),
          warn_(warn),
          digits_(digits),
          out_(out),
          terminal_(in, out),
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
        return standardErrorIntact() ? 0 : 1;
    }

private:
    // Reads and evaluates one line; false at the end of input or on a failure.
    bool askAndEvaluate() {
        std::fflush(nullptr);
        terminal_.discardPendingInput();
        input_.discardTypedAhead();
        terminal_.clearScreen();
        screen_.clear();
        const std::string warning = input_.takeWarning();
        if (!warning.empty()) std::fputs(warning.c_str(), stderr);
        if (!show(text_.prompt)) return false;
        switch (input_.expression(line_)) {
            case ReadStatus::end: return false;
            case ReadStatus::error: return failedRead();
            case ReadStatus::tooLong: return print(text_.lineTooLong, kMaxLine);
            case ReadStatus::line: {
                if (terminal_.interactive()) echoed(input_.shown(line_) + '\n');
                const double current = warn_ ? evalArith(&line_, prev_, &notes_) : evalLine(line_, prev_);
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

    // At a terminal, as many as fit in the window with the pause text and
    // the cursor below them; the line above them stays in view.
    bool showNotes() {
        std::vector<std::string> lines;
        for (const Note& note : notes_.take()) {
            lines.push_back(formatText(text_.noteLine, note.column, describe(note, text_.notes).c_str()));
        }
        if (std::size_t rows = 0, columns = 0; !lines.empty() && terminal_.windowSize(rows, columns)) {
            const std::size_t used = rowsTaken(screen_, columns) + rowsTaken(text_.pause, columns) + 1;
            lines = fitLines(std::move(lines), rows > used ? rows - used : 0, columns, text_);
        }
        for (const std::string& line : lines) {
            if (!show(line)) return false;
        }
        return true;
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
    NoteCollector notes_;
    Output out_;
    Terminal terminal_;
    LineEditor input_;
    std::string line_;    // the line typed, then as the evaluator rewrote it
    std::string screen_;  // at a terminal, what is shown since the clear
    double prev_ = 0.0;
    int readError_ = 0;
};

}  // namespace

int runCalculator(std::FILE* in, std::FILE* out, const Language& language, bool warn, int digits) {
    return Calculator(in, out, language, warn, digits).run();
}

}  // namespace tvx
