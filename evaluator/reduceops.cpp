// Operator reduction: powers (runs right to left, single precision), then
// runs of products and quotients, then the left-to-right fold.
#include "evaluator/reduceops.h"

#include <cmath>
#include <limits>

namespace tvx {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "single-precision rounding relies on IEEE 754 float and double");

namespace {

// Nearest single-precision value, ties to even; beyond the range it is infinity.
double toSingle(double x) { return static_cast<double>(static_cast<float>(x)); }

double singlePow(double base, double exponent) {
    const double b = toSingle(base), e = toSingle(exponent);
    // The square of a single-precision value is exact in double precision,
    // and pow, never half a unit off, returns an exact result exactly.
    if (e == 2.0) return toSingle(b * b);
    return toSingle(std::pow(b, e));
}

// The bases of the power chains of reduceOps, kept from line to line, one
// set a thread. Re-entry: reduceOps calls nothing that reduces lists, so no
// second reduction takes them while one has them.
Reducer::Bases& listBases() {
    thread_local Reducer::Bases kept;
    return kept;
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

double reduceOps(OpListsView l) {
    Reducer r(listBases());
    // A missing value is 0, as an empty operand is.
    auto valueAt = [&](std::size_t k) -> Reducer::Base {
        if (k >= l.values.size()) return {0.0, SignOrigin::unknown};
        return {l.values[k], k < l.signs.size() ? l.signs[k] : SignOrigin::unknown};
    };
    for (std::size_t j = 0; j < l.ops.size(); ++j) r.op(valueAt(j), l.ops[j]);
    return r.finish(valueAt(l.ops.size()));
}

}  // namespace tvx
