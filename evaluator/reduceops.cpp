// Operator reduction: powers (runs right to left, single precision), then
// runs of products and quotients, then the left-to-right fold.
#include "evaluator/reduceops.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tvx {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "single-precision rounding relies on IEEE 754 float and double");

namespace {

// Nearest single-precision value, ties to even; beyond the range it is infinity.
double toSingle(double x) { return static_cast<double>(static_cast<float>(x)); }

double singlePow(double base, double exponent) {
    return toSingle(std::pow(toSingle(base), toSingle(exponent)));
}

// The sign origin of a base, decided from its value the first time it is needed.
SignOrigin baseSign(OpLists& l, std::size_t k) {
    if (l.sig[k] == SignOrigin::unknown) l.sig[k] = l.values[k] < 0 ? SignOrigin::own : SignOrigin::whole;
    return l.sig[k];
}

// An emptied "^" until the product pass has passed it, so that the product
// pass can tell it from a "+" of the input; it then becomes "+".
constexpr char kChained = '\x01';

// Evaluates every power chain into its first value.
void powerPass(OpLists& l, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
        if (l.ops[i] != '^') {
            ++i;
            continue;
        }
        std::size_t last = i;
        while (l.ops[last + 1] == '^') ++last;  // the stop mark ends every run
        double acc = signedPow(l.values[last], l.values[last + 1], baseSign(l, last));
        l.values[last + 1] = 0;
        for (std::size_t k = last; k-- > i;) {
            l.values[k + 1] = 0;
            acc = signedPow(l.values[k], acc, baseSign(l, k));
        }
        l.values[i] = acc;
        for (std::size_t k = i; k <= last; ++k) l.ops[k] = kChained;
        i = last + 1;
    }
}

// Folds every run of "*" and "/" into its left operand; a power chain counts
// as one operand, its result standing in its first value.
void productPass(OpLists& l, std::size_t count) {
    std::size_t chainStart = 0;  // first value of the chain holding value j
    bool inRun = false;
    std::size_t runLeft = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const char op = l.ops[j];
        if (op == kChained) {
            l.ops[j] = '+';
            continue;
        }
        if (op == '*' || op == '/') {
            if (!inRun) runLeft = chainStart;
            inRun = true;
            const double right = l.values[j + 1];
            l.values[runLeft] = op == '*' ? l.values[runLeft] * right : l.values[runLeft] / right;
            l.values[j + 1] = 0;
            l.ops[j] = '+';
        } else {
            inRun = false;
        }
        chainStart = j + 1;
    }
}

double fold(const OpLists& l, std::size_t count) {
    double acc = l.values[0];
    for (std::size_t j = 0; j < count; ++j) {
        const double v = l.values[j + 1];
        switch (l.ops[j]) {
            case '*': acc *= v; break;
            case '/': acc /= v; break;
            case '-': acc -= v; break;
            case '+': acc += v; break;
            default: break;  // "=" inside a flat text: the value after it takes no part
        }
    }
    return acc;
}

}  // namespace

double signedPow(double base, double exponent, SignOrigin sign) {
    switch (sign) {
        case SignOrigin::own: return -singlePow(-1.0 * base, exponent);
        case SignOrigin::whole: return singlePow(base, exponent);
        case SignOrigin::unknown: break;
    }
    return 0.0;
}

double reduceOps(OpLists& l) {
    const std::size_t count = l.ops.size();
    l.ops.push_back('=');  // the stop mark ends every power run
    l.values.resize(std::max(l.values.size(), count + 1), 0.0);
    l.sig.resize(l.values.size(), SignOrigin::unknown);
    powerPass(l, count);
    productPass(l, count);
    return fold(l, count);
}

}  // namespace tvx
