#include "calculator.h"

#include <string>

#include "../evaluator/evaluator.h"
#include "../strings/language.h"
#include "linereader.h"
#include "terminal.h"

namespace tvx {
namespace {

class Calculator {
public:
    Calculator(std::FILE* in, std::FILE* out) : in_(in), out_(out), terminal_(in, out) {}

    int run() {
        terminal_.setUp();
        while (askAndEvaluate() && pauseForEnter()) {
        }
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
        switch (readLine(in_, arith_, kMaxLine)) {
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
        return readLine(in_, pause_, 0) != ReadStatus::end;
    }

    void show(const char* text) {
        std::fputs(text, out_);
        std::fflush(out_);
    }

    std::FILE* in_;
    std::FILE* out_;
    Terminal terminal_;
    std::string arith_;
    std::string pause_;
    double prev_ = 0.0;
};

}  // namespace

int runCalculator(std::FILE* in, std::FILE* out) { return Calculator(in, out).run(); }

}  // namespace tvx
