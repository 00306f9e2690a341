// The evaluator's entries and the choice of way: a line goes through the one
// pass where that reads it, the general way where it does not; a bracket-free
// group of the general way likewise goes through the one pass or flat scanning.
#include "evaluator/evaluator.h"

#include <optional>
#include <string>
#include <string_view>

#include "evaluator/evalarith.h"
#include "evaluator/evalflat.h"
#include "evaluator/normarith.h"
#include "evaluator/notation.h"
#include "evaluator/onepass.h"
#include "evaluator/readingnotes.h"
#include "evaluator/workingtext.h"

namespace tvx {
namespace {

// The general way's value; a text whose brackets never resolve is NaN.
double resultOf(std::optional<double> walked) { return walked.value_or(kNeverResolved); }

// The entries' work on a text of their own, rewritten in place.
double arithInPlace(std::string* text, double prev) {
    endAtFirstNul(text);
    if (const OnePassValue value = onePassValue(*text, prev); value.read) {
        normArith(text);  // the rewritten text, for those who ask for it
        return value.value;
    }
    return resultOf(evalGeneral(text, prev, nullptr, nullptr));
}

double arithInPlace(std::string* text, double prev, Observer& observer) {
    TypedQuotes quotes(observer, *text);
    noteNul(*text, quotes);
    endAtFirstNul(text);
    Origins origins = typedColumns(text->size());
    return resultOf(evalGeneral(text, prev, &quotes, &origins));
}

double flatInPlace(std::string* text, double prev, Observer* observer) {
    if (observer == nullptr) {
        endAtFirstNul(text);
        prepareFlat(*text, nullptr);
        return flatValue(text, prev, nullptr, {});
    }
    TypedQuotes quotes(*observer, *text);
    noteNul(*text, quotes);
    endAtFirstNul(text);
    Origins columns = typedColumns(text->size());
    prepareFlat(*text, &columns);
    return flatValue(text, prev, &quotes, columns);
}

// The general way's value of a line that the one pass leaves to it.
[[gnu::noinline]] double generalLine(std::string_view line, double prev) {
    // The one pass reads no NUL, so only the general way needs the line cut there.
    std::string text(line.substr(0, line.find('\0')));
    return resultOf(evalGeneral(&text, prev, nullptr, nullptr));
}

}  // namespace

double evalLine(std::string_view line, double prev) {
    if (const OnePassValue value = onePassValue(line, prev); value.read) return value.value;
    return generalLine(line, prev);
}

double evalLine(std::string_view line, double prev, Reading reading) {
    if (reading.observer == nullptr && !reading.flat) return evalLine(line, prev);
    std::string text;
    return reading.flat ? evalFlat(line, prev, text, reading.observer) : evalArith(line, prev, text, reading.observer);
}

double evalArith(std::string_view line, double prev, std::string& rewritten, Observer* observer) {
    rewritten.assign(line);
    if (observer == nullptr) return arithInPlace(&rewritten, prev);
    return arithInPlace(&rewritten, prev, *observer);
}

double evalFlat(std::string_view text, double prev, std::string& rewritten, Observer* observer) {
    rewritten.assign(text);
    return flatInPlace(&rewritten, prev, observer);
}

}  // namespace tvx
