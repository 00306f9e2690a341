// Reduction of value and operator lists: powers, products, the fold.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "evaluator/evaluator.h"
#include "evaluator/reduceops.h"

namespace {

// A list as the walk of the full evaluator leaves it: n values, n-1 operators.
struct ArithList {
    tvx::OpLists lists;
    std::vector<double>& values = lists.values;
    std::vector<char>& ops = lists.ops;
    std::vector<tvx::SignOrigin>& sig = lists.signs;

    ArithList(std::initializer_list<double> v, const std::string& o, std::vector<tvx::SignOrigin> signs = {}) {
        values = v;
        ops.assign(o.begin(), o.end());
        sig = std::move(signs);
        sig.resize(values.size(), tvx::SignOrigin::unknown);
    }
    double reduce() { return tvx::reduceOps(lists); }
};

struct ReduceCase {
    std::initializer_list<double> values;
    const char* ops;
    double expected;
};

TEST(ReduceOps, PrecedenceAndRunsOfPowers) {
    const double inf = std::numeric_limits<double>::infinity();
    const ReduceCase cases[] = {
        {{2, 3, 2}, "^^", 512},
        {{2, 1, 3}, "^^", 2},
        {{2, 2, 2, 2}, "^^^", 65536},
        {{2, 3, 2, 2}, "^^^", 2.4178516392292583E+24},
        {{4, 0.5, 2}, "^^", 1.4142135381698608},
        {{-2, 2, 3}, "^^", -256},
        {{0.1, 1, 0.1}, "^-", 1.4901161138336505E-09},
        {{2, 0.5, 1.4142135}, "^-", 3.8169860827608204E-08},
        {{2, 3, 2}, "^*", 16},
        {{2, 3, 2}, "^/", 4},
        {{2, 3, 2, 2}, "^^*", 1024},
        {{2, 3, 2, 2}, "+^*", 20},
        {{2, 3, 2}, "*^", 18},
        {{2, 3, 2, 4}, "*^*", 72},
        {{2, 2, 3, 2}, "*^*", 32},
        {{8, 2, 2}, "/^", 2},
        {{2, 3, 0}, "^/", inf},
        {{8, 2, 2}, "/*", 8},
        {{8, 2, 4}, "*/", 4},
        {{8, 4, 2}, "//", 1},
        {{2, 3, 4}, "**", 24},
        {{2, 3, 4, 5}, "*+*", 26},
        {{1, 8, 4, 2, 3}, "+/**", 13},
        {{1, 8, 2, 2}, "+/*", 9},
        {{10, 4, 2, 3}, "-/*", 4},
        {{2, 3, 4, 6, 5}, "**/*", 20},
        {{1, 2, 8, 4}, "+*/", 5},
        {{10, 2, 6, 3}, "-*/", 6},
        {{1, 2, 3}, "--", -4},
        {{3, 2, 2}, "-^", -1},
        {{2, 3, 1}, "^+", 9},
        {{1, 0}, "/", inf},
        {{-1, 0}, "/", -inf},
        {{0}, "", 0},  // only the appended group
    };
    for (const ReduceCase& c : cases) {
        ArithList list(c.values, c.ops);
        EXPECT_EQ(list.reduce(), c.expected) << "ops " << c.ops;
    }
}

TEST(ReduceOps, ZeroOverZeroIsNaN) {
    ArithList list({0, 0}, "/");
    EXPECT_TRUE(std::isnan(list.reduce()));
}

TEST(ReduceOps, GroupFlagRaisesNegativeBaseWhole) {
    ArithList own({-2, 2}, "^");
    EXPECT_EQ(own.reduce(), -4);
    ArithList group({-2, 2}, "^", {tvx::SignOrigin::whole, tvx::SignOrigin::unknown});
    EXPECT_EQ(group.reduce(), 4);
    ArithList root({-8, 0.3333333333}, "^", {tvx::SignOrigin::whole, tvx::SignOrigin::unknown});
    EXPECT_TRUE(std::isnan(root.reduce()));
}

// The entries a chain or a product run absorbs are additions of 0 in the
// fold: they turn a negative zero into a positive one, a single value does not.
TEST(ReduceOps, AbsorbedEntriesAddZero) {
    const double negZero = -0.0;
    struct Case {
        std::initializer_list<double> values;
        const char* ops;
        bool signBit;
    };
    const Case cases[] = {
        {{negZero}, "", true},          {{negZero, 1}, "*", false},     {{negZero, 1}, "/", false},
        {{negZero, 1}, "^", false},     {{negZero, 0}, "-", true},      {{negZero, 1, 0}, "-*", false},
        {{1, 1, negZero}, "-^", false}, {{negZero, 5, 3}, "=*", false}, {{negZero, 5}, "=", true},
    };
    for (const Case& c : cases) {
        ArithList list(c.values, c.ops);
        EXPECT_EQ(std::signbit(list.reduce()), c.signBit) << "ops " << c.ops;
    }
}

// A chain's bases are raised right to left whatever its length, each with its
// own sign origin, and the chain is one factor of its product run.
TEST(ReduceOps, LongChainsAndChainsInsideRuns) {
    ArithList longChain({2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3}, "^^^^^^^^^^");
    EXPECT_EQ(longChain.reduce(), 2);
    using enum tvx::SignOrigin;
    ArithList mixed({-2, -1, 1, 1, 1, 1, 1, 1, 2}, "^^^^^^^^", {whole, own});
    EXPECT_EQ(mixed.reduce(), -0.5);  // (-1)^1 keeps its minus outside; (-2) whole raised to -1
    ArithList inRun({3, 2, 2, 2, 4}, "*^^/");
    EXPECT_EQ(inRun.reduce(), 12);
}

// An input "+" of zero must not join a product run across it: 2 * 3 + 0 * 5.
TEST(ReduceOps, InputAdditionOfZeroEndsAProductRun) {
    ArithList list({2, 3, 0, 5}, "*+*");
    EXPECT_EQ(list.reduce(), 6);
    ArithList chain({2, 0, 3, 2}, "+^*");  // 2 + 0 ^ 3 * 2
    EXPECT_EQ(chain.reduce(), 2);
}

TEST(ReduceOps, FlatListStopsAtEquals) {
    ArithList list({5, 3}, "==");
    EXPECT_EQ(list.reduce(), 5);
    ArithList one({7}, "=");
    EXPECT_EQ(one.reduce(), 7);
}

}  // namespace

// Two NaNs of opposite signs give the left one's, in the lists and in whole
// lines of either way, whichever order a compiler would put them in.
TEST(ReduceOps, TheLeftOfTwoNaNsStands) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double left : {nan, -nan}) {
        const double right = -left;
        for (const char* op : {"*", "/", "+", "-"}) {
            ArithList l({left, right}, op);
            const double value = l.reduce();
            EXPECT_TRUE(std::isnan(value) && std::signbit(value) == std::signbit(left)) << op;
        }
    }
    // res is a NaN of one sign, 0/0 one of the other (x86 makes it negative).
    const double zeroOverZero = tvx::evalLine("0/0", 0);
    ASSERT_TRUE(std::isnan(zeroOverZero));
    const double res = -zeroOverZero;
    for (const char* line : {"res*(0/0)", "res/(0/0)", "res+0/0", "res-0/0", "(0/0)*res", "0/0+res", "0/0-res",
                             "(2) +res*(0/0)", "(2) +0/0+res", "2*res*(0/0)+1", "1+(0/0)+res*1"}) {
        const double value = tvx::evalLine(line, res);
        const bool resFirst = std::string(line).find("res") < std::string(line).find("0/0");
        EXPECT_TRUE(std::isnan(value) && std::signbit(value) == std::signbit(resFirst ? res : zeroOverZero)) << line;
    }
}

// A text that ends with the appended "+(0)": the reducer's short ending gives
// what "+" and a last value of 0 give, bit for bit, after every kind of term.
TEST(ReduceOps, EndingWithZeroIsPlusZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    using enum tvx::SignOrigin;
    struct Case {
        std::initializer_list<double> values;  // one more than ops
        const char* ops;
    };
    const Case cases[] = {
        {{-0.0}, ""},      {{0.0}, ""},           {{-0.0, 0.0}, "-"}, {{-0.0, 1}, "*"},   {{2, 3, 2}, "^^"},
        {{-2, 2}, "^"},    {{1, -0.0}, "-"},      {{8, 2, 2}, "/^"},  {{nan, -nan}, "+"}, {{-nan}, ""},
        {{inf, inf}, "-"}, {{2, 3, 4, 5}, "+*-"}, {{5, 3}, "="},      {{1, 0}, "/"},      {{3, 2, -0.0}, "-*"},
    };
    for (const Case& c : cases) {
        tvx::Reducer::Bases bases, shortBases;
        tvx::Reducer full(bases), ending(shortBases);
        const std::vector<double> values(c.values);
        const std::string ops(c.ops);
        for (std::size_t k = 0; k < ops.size(); ++k) {
            full.op({values[k], unknown}, ops[k]);
            ending.op({values[k], unknown}, ops[k]);
        }
        full.op({values.back(), unknown}, '+');
        const double expected = full.finish({0.0, whole});
        const double got = ending.finishWithZero({values.back(), unknown});
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected)) << "ops " << ops;
        EXPECT_TRUE(shortBases.empty()) << "ops " << ops;
    }
}
