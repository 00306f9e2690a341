#include "calculator.h"

#include <string>

#include "../evaluator/evaluator.h"
#include "../strings/language.h"
#include "lineinput.h"
#include "terminal.h"

namespace tvx {
namespace {

class Calculator {
public:
    Calculator(std::FILE* in, std::FILE* out)
        : out_(out), terminal_(in, out), input_(in, out, terminal_.interactive()) {}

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
        show(kLanguage.prompt);
        switch (input_.expression(arith_)) {
            case ReadStatus::end: return false;
            case ReadStatus::tooLong: std::fprintf(out_, kLanguage.lineTooLong, kMaxLine); break;
            case ReadStatus::line: {
                const double current = evalArith(arith_, prev_);
                std::fprintf(out_, kLanguage.result, current);
                prev_ = current;
                break;
            }
        }
        return true;
    }

    // Shows the pause text and consumes one line, whatever it holds; false at end of input.
    bool pauseForEnter() {
        show(kLanguage.pause);
        return input_.pauseLine() != ReadStatus::end;
    }

    void show(const char* text) {
        std::fputs(text, out_);
        std::fflush(out_);
    }

    std::FILE* out_;
    Terminal terminal_;
    LineInput input_;
    std::string arith_;
    double prev_ = 0.0;
};

}  // namespace

int runCalculator(std::FILE* in, std::FILE* out) { return Calculator(in, out).run(); }

}  // namespace tvx
