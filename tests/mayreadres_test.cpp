// Which lines may read "res": a line said not to reads the same, notes and
// rewritten text included, whatever "res" holds. tolvanex-batch -j counts
// on it to evaluate lines before their predecessors' values are known.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "evaluator/evaluator.h"
#include "random_lines.h"
#include "strings/language.h"
#include "strings/notes.h"

namespace {

// Holds mayReadRes to its promise in two ways. A hand-written table fixes its answer for short
// lines; then random lines from three generators are filtered by it, and those said not to read
// "res" are evaluated with six previous results and compared through Reading. The random test is
// one-sided: a line wrongly said to read "res" is skipped there, so just the table can catch that.
TEST(MayReadRes, Table) {
    // Brackets, "_" and blanks between the letters leave the name whole, as in "r[e]s" and "r
    // e\ts"; operators, digits, points, commas and other letters break it, as in "r*es" and
    // "r1es". A repeated letter may start the name afresh: "rr es" counts, "rre" does not.
    const struct {
        const char* line;
        bool mayRead;
    } cases[] = {
        {"res", true},   {"2res", true},   {"_res", true},   {"[res]", true},   {"r[e]s", true}, {"r(e)s", true},
        {"r_e_s", true}, {"r{e}(s", true}, {"r e\ts", true}, {"pres(2)", true}, {"2+3", false},  {"sin(30)", false},
        {"re", false},   {"es", false},    {"rxes", false},  {"r*es", false},   {"r.es", false}, {"rEs", false},
        {"RES", false},  {"r1es", false},  {"r+e+s", false}, {"sre", false},    {"", false},     {"rre", false},
        {"rr es", true}, {"rr-es", false}, {"resx", true},   {"r)(e)(s", true}, {"r=es", false}, {"r,es", false},
    };
    for (const auto& c : cases) EXPECT_EQ(tvx::mayReadRes(c.line), c.mayRead) << c.line;
}

// Lines heavy in the letters of "res" and in what lies between them.
std::string resLikeLine(std::mt19937& rng) {
    static const char* const pieces[] = {"r", "e", "s", "re", "es", "(", ")", "[", "]",  "{",   "}", "_", " ",
                                         "2", "+", "*", "^",  "-",  "/", ".", "x", "pi", "sin", "b", "E", "1E5"};
    // The length counts pieces, not characters: 24 pieces such as "1E5" make 72 characters.
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1), length(1, 24);
    std::string line;
    for (std::size_t n = length(rng); n > 0; --n) line += pieces[piece(rng)];
    return line;
}

struct Reading {
    std::uint64_t value, flat, line;
    std::string rewritten, flatText;
    std::vector<std::string> notes;
    bool operator==(const Reading&) const = default;
};

Reading readingOf(const std::string& line, double prev) {
    Reading r;
    tvx::NoteCollector notes;
    std::string text = line;
    // The text goes in twice: a copy to be read, and the variable itself, from which the rewritten
    // text is taken afterwards.
    r.value = std::bit_cast<std::uint64_t>(tvx::evalArith(std::string(text), prev, text, &notes));
    r.rewritten = text;
    std::string flat = line;
    r.flat = std::bit_cast<std::uint64_t>(tvx::evalFlat(std::string(flat), prev, flat, &notes));
    r.flatText = flat;
    r.line = std::bit_cast<std::uint64_t>(tvx::evalLine(line, prev));
    // One collector served evalArith and then evalFlat, so this list holds the notes of both;
    // evalLine was called without one.
    for (const tvx::Note& n : notes.take()) r.notes.push_back(tvx::describe(n, tvx::kEnglish.notes));
    return r;
}

TEST(MayReadRes, LinesSaidNotToReadTheSameWhateverResHolds) {
    // The fixed seed makes a failing line come up again on the next run.
    std::mt19937 rng(20261220);
    int checked = 0;
    for (int i = 0; i < 60000; ++i) {
        const std::string line = i % 3 == 0   ? resLikeLine(rng)
                                 : i % 3 == 1 ? tvxtest::usualLine(rng)
                                              : tvxtest::randomNest(rng);
        if (tvx::mayReadRes(line)) continue;
        ++checked;
        const Reading atZero = readingOf(line, 0.0);
        // -0.0 equals the 0.0 of the first reading as a number but not in its bits, so a leak of
        // nothing but its sign would still be caught.
        for (const double prev :
             {-3.5, 1E300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), -0.0}) {
            ASSERT_EQ(readingOf(line, prev), atZero) << line;
        }
    }
    // Without this bound, a mayReadRes that answers true for every line would skip the whole loop
    // and pass.
    EXPECT_GT(checked, 20000);
}

}  // namespace
