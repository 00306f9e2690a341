// The walk-in-place test: a nested call on a group would leave its text
// unchanged exactly when LabelledText says so.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "evaluator/labelledtext.h"
#include "evaluator/normarith.h"
#include "tests/random_lines.h"

namespace {

// What a nested call's normalisation would make of the group text.
bool normalisesUnchanged(const std::string& group) {
    std::string nested = group;
    tvx::normArith(&nested);
    return nested == group + std::string(tvx::kAppendedGroup);
}

void expectExactFor(std::string line) {
    tvx::normArith(&line);
    tvx::LabelledText labelled;
    if (!labelled.label(line)) return;
    for (std::size_t open = 0; open < line.size(); ++open) {
        if (line[open] != '(') continue;
        const std::size_t close = labelled.levels.next(open);
        if (close == tvx::kNoPos || !labelled.holdsBrackets(open + 1, close)) continue;
        const std::string group = line.substr(open + 1, close - open - 1);
        ASSERT_EQ(labelled.nestsUnchanged(open, close), normalisesUnchanged(group))
            << "group \"" << group << "\" of \"" << line << '"';
    }
}

TEST(LabelledText, NestsUnchangedExactlyWhenNormalisingChangesNothing) {
    std::mt19937 rng(8);
    for (int n = 0; n < 6000; ++n) {
        expectExactFor(tvxtest::randomNest(rng));
        if (HasFailure()) return;
    }
}

// Groups of every length around the cut-offs, with a product that only a
// second normalisation inserts, at every position in turn.
TEST(LabelledText, NestsUnchangedAtTheCutOffs) {
    const std::string pad = "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1";
    for (std::size_t length = 6; length <= tvx::LabelledText::kCopiedGroup + 3; ++length) {
        for (const std::string insert : {"pie(2)", "pies(2)", "(1)", "rese(2)"}) {
            for (std::size_t at = 0; at + insert.size() <= length; ++at) {
                const std::string right = pad.substr(0, length - at - insert.size());
                std::string line = "(";
                line.append(pad, pad.size() - at).append(insert).append(right.rbegin(), right.rend()).append(")");
                expectExactFor(line);
            }
        }
    }
}

}  // namespace
