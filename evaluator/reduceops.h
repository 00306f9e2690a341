// The end of every evaluation: value and operator lists reduced to one double,
// powers first (runs right to left, in single precision), then products and
// quotients, then sums and differences.
#pragma once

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

// Reduces every operator in l.ops; the lists are used up. Writes its own stop
// mark "=" and gives a missing last operand the value 0.
double reduceOps(OpLists& l);

// Single-precision power; `sign` says whether a negative base keeps its minus
// outside the power. An unknown sign yields 0.
double signedPow(double base, double exponent, SignOrigin sign);

}  // namespace tvx
