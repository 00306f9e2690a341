// The calculator's loop: prompt, read, evaluate, print, pause, clear.
#include "console/calculator.h"

#include <string>

#include "console/lineinput.h"
#include "console/linereader.h"
#include "console/terminal.h"
#include "evaluator/evaluator.h"

namespace tvx {
namespace {

class Calculator {
public:
    Calculator(std::FILE* in, std::FILE* out, const Language& language)
        : text_(language), out_(out), terminal_(in, out), input_(in, out, terminal_.interactive()) {}

    int run() {
        terminal_.setUp();
        while (askAndEvaluate() && pauseForEnter()) {
        }
        if (terminal_.interactive()) show("\n");  // the shell's prompt on a line of its own
        terminal_.restore();
        return 0;
    }

private:
    // Reads and evaluates one line; false at end of input.
    bool askAndEvaluate() {
        std::fflush(nullptr);
        terminal_.discardPendingInput();
        terminal_.clearScreen();
        show(text_.prompt);
        switch (input_.expression(line_)) {
            case ReadStatus::end: return false;
            case ReadStatus::tooLong: std::fprintf(out_, text_.lineTooLong, kMaxLine); break;
            case ReadStatus::line: {
                const double current = evalArith(&line_, prev_);
                std::fprintf(out_, text_.result, current);
                prev_ = current;
                break;
            }
        }
        return true;
    }

    // Shows the pause text and consumes one line, whatever it holds; false at end of input.
    bool pauseForEnter() {
        show(text_.pause);
        return input_.pauseLine() != ReadStatus::end;
    }

    void show(const char* text) {
        std::fputs(text, out_);
        std::fflush(out_);
    }

    const Language& text_;
    std::FILE* out_;
    Terminal terminal_;
    LineInput input_;
    std::string line_;  // the line typed, then as the evaluator rewrote it
    double prev_ = 0.0;
};

}  // namespace

int runCalculator(std::FILE* in, std::FILE* out, const Language& language) {
    return Calculator(in, out, language).run();
}

}  // namespace tvx
