// Why one pass gives the full evaluator's result on plain arithmetic: such a
// line needs no rewriting (normalisation only appends "+(0)"), its brackets
// are balanced, so each group's level is its own, and every operand is a
// number. At each level the walk lists the operands and operators in turn,
// and the reduction multiplies and divides every run from left to right into
// its first operand, leaves 0 with "+" in the run's other places, and then
// folds left to right. So a level's value is the usual left-to-right value,
// except that after every run of two or more operands the fold adds 0, and a
// level evaluated as a text of its own (one holding brackets, or the whole
// line) ends by adding the 0 of its appended group. Adding 0 changes only a
// negative zero, so both are kept here. A bracket-free flat text is reduced
// the same way and appends nothing.
#include "evaluator/plainarith.h"

#include <cmath>

#include "evaluator/charset.h"

#include "evaluator/operand.h"

namespace tvx {
namespace {

class PlainParser {
public:
    explicit PlainParser(std::string_view text) : t_(text) {}

    // The whole text as a line of its own, or as a bracket-free flat text.
    std::optional<double> line(bool flat) {
        const std::optional<Level> level = expression(0);
        if (!level || at_ != t_.size() || (flat && level->holdsBrackets)) return std::nullopt;
        return flat ? level->value : level->value + 0.0;  // a line's appended group
    }

private:
    struct Level {
        double value;
        bool holdsBrackets;
    };
    struct Run {
        double value;
        bool absorbed;  // two or more operands: the fold adds 0 after it
        bool holdsBrackets;
    };

    char peek() const { return at_ < t_.size() ? t_[at_] : '\0'; }

    std::optional<Level> expression(int depth) {
        std::optional<Run> run = product(depth);
        if (!run) return std::nullopt;
        double acc = run->absorbed ? run->value + 0.0 : run->value;
        bool brackets = run->holdsBrackets;
        while (peek() == '+' || peek() == '-') {
            const char op = t_[at_++];
            run = product(depth);
            if (!run) return std::nullopt;
            acc = op == '+' ? acc + run->value : acc - run->value;
            if (run->absorbed) acc = acc + 0.0;
            brackets = brackets || run->holdsBrackets;
        }
        return Level{acc, brackets};
    }

    std::optional<Run> product(int depth) {
        bool brackets = false;
        std::optional<double> value = operand(depth, brackets);
        if (!value) return std::nullopt;
        Run run{*value, false, brackets};
        while (peek() == '*' || peek() == '/') {
            const char op = t_[at_++];
            value = operand(depth, brackets);
            if (!value) return std::nullopt;
            run.value = op == '*' ? run.value * *value : run.value / *value;
            run.absorbed = true;
        }
        run.holdsBrackets = brackets;
        return run;
    }

    // A number, or a group: a group that holds brackets is a text of its own.
    std::optional<double> operand(int depth, bool& brackets) {
        if (peek() == '(') {
            if (depth == kPlainDeepest) return std::nullopt;
            ++at_;
            const std::optional<Level> inner = expression(depth + 1);
            if (!inner || peek() != ')') return std::nullopt;
            ++at_;
            brackets = true;
            return inner->holdsBrackets ? inner->value + 0.0 : inner->value;
        }
        const std::size_t start = at_;
        while (kDigits(peek())) ++at_;
        if (at_ == start) return std::nullopt;
        if (peek() == '.') {
            const std::size_t point = ++at_;
            while (kDigits(peek())) ++at_;
            if (at_ == point) return std::nullopt;
        }
        return operandValue(t_.substr(start, at_ - start), 0.0);
    }

    std::string_view t_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<double> evalPlainArith(std::string_view text) {
    const std::optional<double> value = PlainParser(text).line(false);
    if (value && std::isnan(*value)) return std::nullopt;
    return value;
}

std::optional<double> evalPlainFlat(std::string_view text) {
    const std::optional<double> value = PlainParser(text).line(true);
    if (value && std::isnan(*value)) return std::nullopt;
    return value;
}

}  // namespace tvx
