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
    void value(double v, SignOrigin sign) {
        pending_ = {v, sign};
        hasPending_ = true;
    }
    void op(char c) {
        if (c == '^') {
            pushBase();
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
    void reset() { *this = Reducer(); }

private:
    struct Base {
        double value;
        SignOrigin sign;
    };
    Base takePending() {
        const Base b = hasPending_ ? pending_ : Base{0.0, SignOrigin::unknown};
        hasPending_ = false;
        return b;
    }
    void pushBase();
    void endFactor();
    void endTerm(char next);

    static constexpr std::size_t kInlineBases = 6;
    Base pending_{0.0, SignOrigin::unknown};
    bool hasPending_ = false;
    Base inlineBases_[kInlineBases]{};
    std::vector<Base> moreBases_;  // bases of a chain longer than the inline ones
    std::size_t bases_ = 0;        // bases waiting in the current chain
    char runOp_ = 0;               // "*" or "/" before the next factor; 0 at a run's start
    bool inRun_ = false;
    double run_ = 0;
    bool absorbed_ = false;  // the current term emptied entries: the fold adds 0
    bool started_ = false;   // the fold has its first term
    char foldOp_ = '+';      // the operator before the current term
    double acc_ = 0;
};

// Reduces every operator in l.ops. A missing last operand counts as 0, and
// values past the last operator's right operand take no part.
double reduceOps(const OpLists& l);

// Single-precision power; `sign` says whether a negative base keeps its minus
// outside the power. An unknown sign yields 0.
double signedPow(double base, double exponent, SignOrigin sign);

}  // namespace tvx
