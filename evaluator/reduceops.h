// The end of every evaluation: value and operator lists reduced to one double,
// powers first (runs right to left, in single precision), then products and
// quotients, then sums and differences.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace tvx {

// Where a value's minus sign comes from; read only for the base of a power.
enum class SignOrigin {
    unknown,  // decided from the value when the power needs it
    own,      // the value's own: the magnitude is raised, the minus put back
    whole,    // a bracket group's value: raised unchanged
};

// Single-precision power; `sign` says whether a negative base keeps its minus
// outside the power. An unknown sign yields 0.
double signedPow(double base, double exponent, SignOrigin sign);

// Lists to reduce, or a part of lists that several texts fill in turn.
struct OpListsView {
    std::span<const double> values;
    std::span<const char> ops;
    std::span<const SignOrigin> signs;
};

// Operator i joins value i and value i + 1.
struct OpLists {
    std::vector<double> values;
    std::vector<char> ops;
    std::vector<SignOrigin> signs;  // sign-origin flags, one per value

    void clear() {
        values.clear();
        ops.clear();
        signs.clear();
    }
    void addValue(double value, SignOrigin sign) {
        values.push_back(value);
        signs.push_back(sign);
    }
    operator OpListsView() const { return {values, ops, signs}; }
    // The lists from value `value` and operator `op` on; operator i of the
    // part joins its values i and i + 1.
    OpListsView from(std::size_t value, std::size_t op) const {
        return {std::span(values).subspan(value), std::span(ops).subspan(op), std::span(signs).subspan(value)};
    }
    // Drops the values from `value` on and the operators from `op` on.
    void truncate(std::size_t value, std::size_t op) {
        values.erase(values.begin() + static_cast<std::ptrdiff_t>(value), values.end());
        signs.erase(signs.begin() + static_cast<std::ptrdiff_t>(value), signs.end());
        ops.erase(ops.begin() + static_cast<std::ptrdiff_t>(op), ops.end());
    }
};

// The reduction, fed each operator with the value before it, in the order of
// the lists, and then the last value. Operator i still joins value i and
// value i + 1: a power chain waits for its end and is then raised right to
// left, each product run folds into its first operand, and each sum or
// difference is applied as its run ends. Every chain of two or more values and
// every run of two or more operands adds 0 in the fold, where the passes over
// whole lists leave the absorbed entries; that only ever turns a negative zero
// into a positive one.
class Reducer {
public:
    struct Base {
        double value;
        SignOrigin sign;
    };
    // The bases of waiting power chains; reducers that nest (a group's inside
    // that of its enclosing text) share one, each using the top of it.
    using Bases = std::vector<Base>;

    explicit Reducer(Bases& bases) : bases_(&bases) {}

    // The operator c after the value `left`.
    void op(Base left, char c) {
        switch (c) {
            case '^':
                bases_->push_back(left);
                ++chainLength_;
                absorbed_ = true;
                return;
            case '*':
            case '/':
                endFactor(left.value);
                runOp_ = c;
                absorbed_ = true;
                return;
            default: endFactor(left.value); endTerm(c);
        }
    }
    // The stop mark after the last value: the result. The reducer is spent.
    double finish(Base last) {
        endFactor(last.value);
        fold();
        return acc_;
    }
    // The same after "+" and a last value of 0, as a text with the appended
    // group ends: op(left, '+') and then finish() with 0, whose term is +0.
    double finishWithZero(Base left);

private:
    void endFactor(double last);
    void endTerm(char next);
    void fold();

    // A run starts as 1 * its first operand and the fold as -0 + its first
    // term: both give that operand exactly, a zero's sign and a NaN included.
    static constexpr double kRunStart = 1.0;
    static constexpr double kFoldStart = -0.0;

    Bases* bases_;
    std::size_t chainLength_ = 0;  // bases of the current chain, on top of bases_
    bool absorbed_ = false;        // the current term emptied entries: the fold adds 0
    char runOp_ = '*';             // "*" or "/" before the factor being read
    char foldOp_ = '+';            // the operator before the current term
    double run_ = kRunStart;
    double acc_ = kFoldStart;
};

// The sign origin of a base, decided from its value where it is not known.
inline SignOrigin decided(double value, SignOrigin sign) {
    if (sign != SignOrigin::unknown) return sign;
    return value < 0 ? SignOrigin::own : SignOrigin::whole;
}

// A product and a sum of `left` and `right`, in that order. When both are
// NaN the processor gives one of the two, and which one depends on the order
// in which the compiler put the operands, so that two builds of this code
// could print NAN and -NAN for one line. The left NaN, as the line is
// written, is the one every build gives: x86-64 gives its first operand's,
// so there the operands are put in order; elsewhere a NaN result is checked.
inline double product(double left, double right) {
#if defined(__x86_64__) && defined(__GNUC__)
    asm("mulsd %1, %0" : "+x"(left) : "x"(right));
    return left;
#else
    const double result = left * right;
    return result == result || left == left || right == right ? result : left;
#endif
}
inline double sum(double left, double right) {
#if defined(__x86_64__) && defined(__GNUC__)
    asm("addsd %1, %0" : "+x"(left) : "x"(right));
    return left;
#else
    const double result = left + right;
    return result == result || left == left || right == right ? result : left;
#endif
}

// The power chain that has just ended with `last` becomes one factor of the
// product run: raised from its last value back to its first.
inline void Reducer::endFactor(double last) {
    double v = last;
    for (; chainLength_ > 0; --chainLength_) {
        const Base b = bases_->back();
        bases_->pop_back();
        v = signedPow(b.value, v, decided(b.value, b.sign));
    }
    run_ = runOp_ == '*' ? product(run_, v) : run_ / v;
}

// The product run that has just ended joins the fold by the operator before
// it; any other operator than "+" and "-" (an "=" in a flat text) leaves it out.
inline void Reducer::endTerm(char next) {
    fold();
    absorbed_ = false;
    run_ = kRunStart;
    runOp_ = '*';
    foldOp_ = next;
}

// The product run that has just ended, folded in.
inline void Reducer::fold() {
    if (foldOp_ == '+') acc_ = sum(acc_, run_);
    else if (foldOp_ == '-') acc_ -= run_;
    if (absorbed_) acc_ += 0.0;
}

inline double Reducer::finishWithZero(Base left) {
    endFactor(left.value);
    fold();
    return sum(acc_, 0.0);
}

// Reduces every operator in l.ops. A missing last operand counts as 0, and
// values past the last operator's right operand take no part.
double reduceOps(OpListsView l);

}  // namespace tvx
