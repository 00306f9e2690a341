// The products side by side that the one pass reads, row by row against
// normalising: each row's pairing gets its "*" from the pass the row names,
// alone and in the surroundings of a line, and a pairing without a row is
// one the one pass leaves to the general way.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "evaluator/normarith.h"
#include "evaluator/onepass.h"
#include "evaluator/passes.h"

namespace {

using tvx::Follows;
using tvx::JustRead;

// An operand of each kind, and what may follow it; empty where no sample
// stands for the kind (an "e" split off late, an empty operand).
const char* sampleOf(JustRead kind) {
    switch (kind) {
        case JustRead::number: return "2.5";
        case JustRead::pi: return "pi";
        case JustRead::e: return "e";
        case JustRead::res: return "res";
        case JustRead::group: return "(1)";
        case JustRead::textEndingInIOrE: return "i";
        case JustRead::eWithoutProduct:
        case JustRead::empty: break;
    }
    return "";
}

const char* sampleOf(Follows kind) {
    switch (kind) {
        case Follows::group: return "(3)";
        case Follows::groupInGroup: return "((3))";
        case Follows::groupOfT: return "(tan(3))";
        case Follows::digit: return "3";
        case Follows::marker: return "_3";
        case Follows::pi: return "pi";
        case Follows::e: return "e";
        case Follows::res: return "res";
        case Follows::otherLetter: return "sin(3)";
        case Follows::other: break;
    }
    return "";
}

std::string normalised(std::string text) {
    tvx::normArith(&text);
    return text;
}

std::string placed(std::string surrounding, const std::string& text) {
    return surrounding.replace(surrounding.find('%'), 1, text);
}

const char* const kSurroundings[] = {"%", "1+%", "(%)", "%-1", "3/%*2", "[%]^2"};

TEST(SideBySide, EveryRowIsTheProductItsPassWrites) {
    for (const tvx::SideBySide& row : tvx::kSideBySide) {
        const std::string before = sampleOf(row.before), after = sampleOf(row.after);
        const std::string line = before + after;
        const int pass = tvx::passIndex(row.pass);
        ASSERT_GE(pass, 0) << line;
        // The pass's condition holds where its "*" goes, and no earlier pass's does.
        const std::string text = line + std::string(tvx::kAppendedGroup);
        const tvx::Chars chars(text);
        for (int k = 0; k <= pass; ++k) {
            const tvx::Pos at = static_cast<tvx::Pos>(before.size()) - tvx::kPasses[k].offset;
            EXPECT_EQ(tvx::kPasses[k].holds(chars, at), k == pass) << line << ", pass " << k + 1;
        }
        for (const char* surrounding : kSurroundings) {
            const std::string typed = placed(surrounding, line);
            std::string expected = placed(surrounding, before + "*" + after);
            for (char& c : expected) c = tvx::swept(c, [] { return '\0'; });
            EXPECT_EQ(normalised(typed), expected + std::string(tvx::kAppendedGroup)) << typed;
        }
        EXPECT_TRUE(tvx::evalOnePass(line, 2).has_value()) << line;
    }
}

// A number followed by a digit is one number, so it has no row.
TEST(SideBySide, APairingWithoutARowIsLeftToTheGeneralWay) {
    int checked = 0;
    for (std::size_t b = 0; b < tvx::kJustReadCount; ++b) {
        for (std::size_t a = 0; a < tvx::kFollowsCount; ++a) {
            const auto before = static_cast<JustRead>(b);
            const auto after = static_cast<Follows>(a);
            if (tvx::kSideBySidePass[b][a] >= 0 || *sampleOf(before) == '\0' || *sampleOf(after) == '\0') continue;
            if (before == JustRead::number && after == Follows::digit) continue;
            const std::string line = std::string(sampleOf(before)) + sampleOf(after);
            EXPECT_FALSE(tvx::evalOnePass(line, 2).has_value()) << line;
            ++checked;
        }
    }
    // "res((", "e(t", a name after "e", and an "i" before all but a digit
    EXPECT_EQ(checked, 11);
}

// insertionAt finds each pass's condition where it holds, whichever of the
// two pairs of neighbours the pass needs, and mayInsertAt lets it through.
TEST(Passes, InsertionAtFindsEveryPass) {
    struct Holds {
        const char* text;
        tvx::Pos at;
        tvx::Condition pass;
    };
    const Holds cases[] = {
        {"(1)(2)", 2, tvx::groupsSideBySide},     {"2(3)", 0, tvx::implicitProduct},
        {"(1)3", 3, tvx::numberAfterGroup},       {"pi2", 1, tvx::numberAfterConstant},
        {"_(2)", 0, tvx::markerBeforeGroupOrRes}, {"res2", 2, tvx::operandAfterRes},
        {"pipi", 1, tvx::constantsSideBySide},    {"2_3", 0, tvx::markerAfterOperand},
    };
    for (const Holds& c : cases) {
        const std::string_view text = c.text;
        ASSERT_TRUE(c.pass(tvx::Chars(text), c.at)) << c.text;
        EXPECT_TRUE(tvx::insertionAt(text, c.at)) << c.text;
        const auto i = static_cast<std::size_t>(c.at);
        const char before = i > 0 ? text[i - 1] : '\0', after = i + 1 < text.size() ? text[i + 1] : '\0';
        EXPECT_TRUE(tvx::mayInsertAt(before, text[i], after)) << c.text;
        // One position on, the condition no longer holds, nor any other.
        EXPECT_FALSE(tvx::insertionAt(std::string(text) + "+", static_cast<tvx::Pos>(text.size()))) << c.text;
    }
}

}  // namespace
