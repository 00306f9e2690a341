// The end of every evaluation: value and operator lists reduced to one double,
// powers first (runs right to left, in single precision), then products and
// quotients, then sums and differences.
#pragma once

#include <cstddef>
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

// Operator i joins value i and value i + 1.
struct OpLists {
    std::vector<double> values;
    std::vector<char> ops;
    std::vector<SignOrigin> sig;  // sign-origin flags, one per value

    void clear() {
        values.clear();
        ops.clear();
        sig.clear();
    }
    void addValue(double value, SignOrigin sign) {
        values.push_back(value);
        sig.push_back(sign);
    }
};

// The reduction, fed one value and one operator at a time, in the order of
// the lists. Operator i still joins value i and value i + 1: a power chain
// waits for its end and is then raised right to left, each product run folds
// into its first operand, and each sum or difference is applied as its run
// ends. Every chain of two or more values and every run of two or more
// operands adds 0 in the fold, where the passes over whole lists leave the
// absorbed entries; that only ever turns a negative zero into a positive one.
class Reducer {
public:
    struct Base {
        double value;
        SignOrigin sign;
    };
    // The bases of waiting power chains; reducers that nest (a group's inside
    // that of its enclosing text) share one, each using what lies above its start.
    using Bases = std::vector<Base>;

    explicit Reducer(Bases& bases) : bases_(&bases), chainStart_(bases.size()) {}

    void value(double v, SignOrigin sign) {
        pending_ = {v, sign};
        hasPending_ = true;
    }
    void op(char c) {
        if (c == '^') {
            bases_->push_back(takePending());
            return;
        }
        endFactor();
        if (c == '*' || c == '/') runOp_ = c;
        else endTerm(c);
    }
    // The stop mark: the result. A missing last value counts as 0.
    double finish() {
        endFactor();
        endTerm('=');
        return acc_;
    }

private:
    Base takePending() {
        const Base b = hasPending_ ? pending_ : Base{0.0, SignOrigin::unknown};
        hasPending_ = false;
        return b;
    }
    void endFactor();
    void endTerm(char next);

    Bases* bases_;
    std::size_t chainStart_;
    Base pending_{0.0, SignOrigin::unknown};
    bool hasPending_ = false;
    bool inRun_ = false;
    bool absorbed_ = false;  // the current term emptied entries: the fold adds 0
    bool started_ = false;   // the fold has its first term
    char runOp_ = 0;         // "*" or "/" before the factor being read
    char foldOp_ = '+';      // the operator before the current term
    double run_ = 0;
    double acc_ = 0;
};

// The sign origin of a base, decided from its value where it is not known.
inline SignOrigin decided(double value, SignOrigin sign) {
    if (sign != SignOrigin::unknown) return sign;
    return value < 0 ? SignOrigin::own : SignOrigin::whole;
}

// The power chain that has just ended becomes one factor of the product run:
// raised from its last value back to its first.
inline void Reducer::endFactor() {
    double v = takePending().value;
    if (bases_->size() > chainStart_) absorbed_ = true;
    while (bases_->size() > chainStart_) {
        const Base b = bases_->back();
        bases_->pop_back();
        v = signedPow(b.value, v, decided(b.value, b.sign));
    }
    if (!inRun_) {
        run_ = v;
        inRun_ = true;
    } else {
        run_ = runOp_ == '*' ? run_ * v : run_ / v;
        absorbed_ = true;
    }
}

// The product run that has just ended joins the fold by the operator before
// it; any other operator than "+" and "-" (an "=" in a flat text) leaves it out.
inline void Reducer::endTerm(char next) {
    if (!started_) {
        acc_ = run_;
        started_ = true;
    } else if (foldOp_ == '+') {
        acc_ += run_;
    } else if (foldOp_ == '-') {
        acc_ -= run_;
    }
    if (absorbed_) acc_ += 0.0;
    absorbed_ = false;
    inRun_ = false;
    foldOp_ = next;
}

// Reduces every operator in l.ops. A missing last operand counts as 0, and
// values past the last operator's right operand take no part.
double reduceOps(const OpLists& l);

}  // namespace tvx
