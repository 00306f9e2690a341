// Reduction of value and operator lists: powers, products, the fold.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "evaluator/reduceops.h"

namespace {

// A list as the walk of the full evaluator leaves it: n values, n-1 operators.
struct ArithList {
    tvx::OpLists lists;
    std::vector<double>& values = lists.values;
    std::vector<char>& ops = lists.ops;
    std::vector<tvx::SignOrigin>& sig = lists.sig;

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

TEST(ReduceOps, PowerPassEmptiesTheChainAndSetsBaseFlags) {
    ArithList list({2, 3, 2}, "^^");
    list.reduce();
    EXPECT_EQ(list.values, (std::vector<double>{512, 0, 0}));
    EXPECT_EQ(std::string(list.ops.data(), 2), "++");
    using enum tvx::SignOrigin;
    EXPECT_EQ(list.sig, (std::vector<tvx::SignOrigin>{whole, whole, unknown}));  // an exponent's is never read
}

TEST(ReduceOps, ProductPassLeavesOnlyAdditions) {
    ArithList list({1, 8, 4, 2, 3}, "+/**");
    EXPECT_EQ(list.reduce(), 13);
    EXPECT_EQ(list.values, (std::vector<double>{1, 12, 0, 0, 0}));
    EXPECT_EQ(std::string(list.ops.begin(), list.ops.end()), "++++=");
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
