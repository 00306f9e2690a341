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
    return toSingle(std::pow(toSingle(base), toSingle(exponent)));
}

// The sign origin of a base, decided from its value where it is not known.
SignOrigin decided(double value, SignOrigin sign) {
    if (sign != SignOrigin::unknown) return sign;
    return value < 0 ? SignOrigin::own : SignOrigin::whole;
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

void Reducer::pushBase() {
    const Base b = takePending();
    if (bases_ < kInlineBases) inlineBases_[bases_] = b;
    else moreBases_.push_back(b);
    ++bases_;
}

// The power chain that has just ended becomes one factor of the product run:
// raised from its last value back to its first.
void Reducer::endFactor() {
    double v = takePending().value;
    if (bases_ > 0) absorbed_ = true;
    while (bases_ > 0) {
        --bases_;
        Base b;
        if (bases_ < kInlineBases) {
            b = inlineBases_[bases_];
        } else {
            b = moreBases_.back();
            moreBases_.pop_back();
        }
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
void Reducer::endTerm(char next) {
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

double reduceOps(const OpLists& l) {
    Reducer r;
    auto feed = [&](std::size_t k) {
        if (k < l.values.size()) r.value(l.values[k], k < l.sig.size() ? l.sig[k] : SignOrigin::unknown);
    };
    feed(0);
    for (std::size_t j = 0; j < l.ops.size(); ++j) {
        r.op(l.ops[j]);
        feed(j + 1);
    }
    return r.finish();
}

}  // namespace tvx
