// The calculator: prompt, read one expression, print its value, wait for Enter,
// clear the screen and ask again. The value is kept as "res" for the next line.
#include <cstdio>
#include <string>

#include "../evaluator/evaluator.h"
#include "../strings/language.h"
#include "linereader.h"
#include "terminal.h"

namespace tvx {
namespace {

// Reads and evaluates one line; false at end of input.
bool askAndEvaluate(Terminal& terminal, std::string& arith, double& prev) {
    std::fflush(nullptr);
    terminal.discardPendingInput();
    terminal.clearScreen();
    std::fputs(kLanguage.prompt, stdout);
    std::fflush(stdout);
    switch (readLine(stdin, arith, kMaxLine)) {
        case ReadStatus::end: return false;
        case ReadStatus::tooLong: std::printf(kLanguage.lineTooLong, kMaxLine); break;
        case ReadStatus::line: {
            const double current = evalArith(arith, prev);
            std::printf(kLanguage.result, current);
            prev = current;
            break;
        }
    }
    return true;
}

// Shows the pause text and consumes one line; false at end of input.
bool pauseForEnter() {
    std::fputs(kLanguage.pause, stdout);
    std::fflush(stdout);
    std::string ignored;
    return readLine(stdin, ignored, 0) != ReadStatus::end;
}

}  // namespace
}  // namespace tvx

int main() {
    tvx::Terminal terminal;
    terminal.setUp();
    std::string arith;
    double prev = 0.0;
    while (tvx::askAndEvaluate(terminal, arith, prev) && tvx::pauseForEnter()) {
    }
    terminal.restore();
    return 0;
}
