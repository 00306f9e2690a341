// The evaluator against the plain reference: the same result bits and the same
// rewritten text for every line of the fuzz corpus and for many random lines.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "evaluator/evalarith.h"
#include "evaluator/evaluator.h"
#include "evaluator/labelledtext.h"
#include "evaluator/notation.h"
#include "evaluator/onepass.h"
#include "tests/random_lines.h"
#include "tests/reference/reference.h"

namespace {

// Bit for bit, except that any two not-a-numbers agree: the sign of a NaN that
// arithmetic makes depends on the order in which the compiler takes operands.
::testing::AssertionResult sameResult(double a, double b) {
    if (std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) || (std::isnan(a) && std::isnan(b)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " != " << b;
}

// Notes never change a result or the rewritten text. Every kind heard is
// kept, to show that the lines checked give each kind.
std::set<tvx::NoteKind>& kindsHeard() {
    static std::set<tvx::NoteKind> kinds;
    return kinds;
}
struct Listener : tvx::Observer {
    std::size_t heard = 0;
    void note(const tvx::Note& n) override {
        ++heard;
        kindsHeard().insert(n.kind);
    }
};

void expectSameWithNotes(const std::string& line, double prev, const std::string& text, double value) {
    Listener listener;
    std::string noted = line;
    EXPECT_TRUE(sameResult(tvx::evalArith(line, prev, noted, &listener), value)) << "noted \"" << line << '"';
    EXPECT_EQ(noted, text) << "noted \"" << line << '"';
}

// A line the one pass reads has the general way's value, bit for bit: the
// one pass against the general way directly, so that a rule that changes in
// one of them alone shows here by name.
void expectOnePassAgrees(const std::string& line, double prev) {
    const std::optional<double> onePass = tvx::evalOnePass(line, prev);
    if (!onePass) return;
    std::string text = line;
    const double general = tvx::evalGeneral(&text, prev, nullptr, nullptr).value_or(std::nan(""));
    EXPECT_TRUE(sameResult(*onePass, general)) << "one pass disagrees with the general way on \"" << line << '"';
}

void expectSame(const std::string& line, double prev) {
    expectOnePassAgrees(line, prev);
    std::string fast = line, slow = line;
    const double a = tvx::evalArith(line, prev, fast);
    EXPECT_TRUE(sameResult(tvx::evalLine(line, prev), a)) << "value alone \"" << line << '"';
    Listener heard;
    EXPECT_TRUE(sameResult(tvx::evalLine(line, prev, {&heard}), a)) << "value alone, noted \"" << line << '"';
    expectSameWithNotes(line, prev, fast, a);
    const double b = ref::evalArith(slow, prev);
    EXPECT_TRUE(sameResult(a, b)) << '"' << line << '"';
    EXPECT_EQ(fast, slow) << '"' << line << '"';
    std::string flatFast = line, flatSlow = line;
    const double c = tvx::evalFlat(line, prev, flatFast);
    Listener listener;
    std::string flatNoted = line;
    EXPECT_TRUE(sameResult(tvx::evalFlat(line, prev, flatNoted, &listener), c)) << "noted flat \"" << line << '"';
    EXPECT_EQ(flatNoted, flatFast) << "noted flat \"" << line << '"';
    EXPECT_TRUE(sameResult(tvx::evalLine(line, prev, {.flat = true}), c)) << "flat value alone \"" << line << '"';
    const double d = ref::evalFlat(flatSlow, prev);
    EXPECT_TRUE(sameResult(c, d)) << "flat \"" << line << '"';
    EXPECT_EQ(flatFast, flatSlow) << "flat \"" << line << '"';
}

// `place` with each "%" in it replaced by `text`.
std::string placed(std::string place, std::string_view text) {
    for (std::size_t at; (at = place.find('%')) != std::string::npos;) place.replace(at, 1, text);
    return place;
}

TEST(Differential, CorpusAndFindings) {
    for (const char* folder : {TVX_FUZZ_DIR "/corpus", TVX_FUZZ_DIR "/findings"}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            expectSame(bytes.substr(0, 400), 1.5);  // whole, as the differential fuzzer saw it
            std::istringstream lines(bytes);
            for (std::string line; std::getline(lines, line);) expectSame(line.substr(0, tvxtest::kLongestLine), -3);
        }
    }
}

// Found by fuzzing: two power chains in one product run, with NaN operands;
// and a NUL among the characters after an "r" that the rule of names reads,
// where the line ends ("rb\0t" is "rb").
TEST(Differential, FoundByFuzzing) {
    expectSame("_*_^_1*(0*s^_6)^1*()", 1.5);
    for (const std::string word : {"rbct", "radt", "rxyt(2)", "rb_t"}) {
        for (std::size_t at = 1; at < word.size(); ++at) {
            std::string ended = word;
            ended[at] = '\0';
            for (const char* place : {"%", "2*%", "(%)", "%(3)", "1+%+4"}) expectSame(placed(place, ended), 1.5);
        }
    }
}

// Random lines over the characters that the rules name, with a few others.

TEST(Differential, RandomLines) {
    const std::string alphabet = "0123456789.+-*/^^()()[]{}__xEBOHeeppiisrrctadlgqb =X,";
    std::mt19937 rng(20261220);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int n = 0; n < 30000; ++n) {
        std::string line;
        for (int k = length(rng); k > 0; --k) line += alphabet[pick(rng)];
        expectSame(line, n % 3 == 0 ? -2.5 : 7);
        if (HasFailure()) return;
    }
}

// Random lines of pieces that give notes of every kind, side by side, in
// groups and between operators; none of the notes may change a result.
TEST(Differential, LinesWithNotesOfEveryKind) {
    const std::string pieces[] = {
        "3,5",   "hello",  "1.5e3",  "sin(2)",   "((2)",    "2+3)",     "lb(2",
        "1E999", "1E-400", "cos 30", "2**3",     "*2",      "2x",       "3-",
        "5=3",   "5=3*2",  "10^39",  "1E300^_1", "2^3^100", "(_10)^39", std::string("5\0 3", 4),
        "=",     "-",      " ",      "(",        ")",       "^",        "_",
        "2",     "res",
    };
    std::mt19937 rng(21);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> count(1, 5);
    for (const std::string& piece : pieces) expectSame(piece, 2);
    for (int n = 0; n < 20000 && !HasFailure(); ++n) {
        std::string line;
        for (int k = count(rng); k > 0; --k) line += pieces[pick(rng)];
        expectSame(line, n % 2 == 0 ? -4 : 10);
    }
    for (int k = 0; k <= static_cast<int>(tvx::NoteKind::powerTooSmall); ++k) {
        EXPECT_TRUE(kindsHeard().contains(static_cast<tvx::NoteKind>(k))) << "no note of kind " << k;
    }
}

// Plain arithmetic (numbers, + - * /, round brackets), which has a way of its own.
std::string plainExpression(std::mt19937& rng, int depth) {
    std::uniform_int_distribution<int> pick(0, 99);
    auto number = [&] {
        char n[16];
        const int whole = pick(rng) < 5 ? 0 : pick(rng) * 37 % 1000;
        if (pick(rng) < 40) std::snprintf(n, sizeof n, "%d.%d", whole, pick(rng));
        else std::snprintf(n, sizeof n, "%d", whole);
        return std::string(n);
    };
    if (depth > 4 || pick(rng) < 30) return number();
    std::string text = plainExpression(rng, depth + 1);
    text.push_back("+-*/"[pick(rng) % 4]);
    text.append(plainExpression(rng, depth + 1));
    if (pick(rng) < 40) text.insert(0, 1, '(').push_back(')');
    return text;
}

TEST(Differential, PlainArithmetic) {
    std::mt19937 rng(7);
    for (int n = 0; n < 20000; ++n) {
        expectSame(plainExpression(rng, 0), 0);
        if (HasFailure()) return;
    }
    // Negative zeros, which only the zeros that the reduction adds make positive.
    for (const char* line : {"(1-2)*0", "0*(1-2)", "((1-2)*0)", "(1-2)*0-0", "((1-2)*0)*1", "(0-0)*(1-2)",
                             "(1-2)*0+(1-2)*0", "((1-2))*0*(1)", "0/(1-2)", "1/0-1/0", "(1/0)*0"}) {
        expectSame(line, 0);
    }
}

// A group text walked in place must be tested for insertions at every one of
// its positions: the edges on their own copies, the middle by counts over the
// enclosing text. Group lengths on both sides of each cut-off, with a product
// that normalising the group again inserts at every position in turn.
TEST(Differential, WalkInPlaceBoundaries) {
    expectSame("(1+1+1+1+1+1+1+pie(2))", 0);  // the insertion fourth from the end
    using tvx::LabelledText;
    const std::size_t lengths[] = {LabelledText::kEdgeWindow - 1,  LabelledText::kEdgeWindow,
                                   LabelledText::kEdgeWindow + 1,  LabelledText::kCopiedGroup - 1,
                                   LabelledText::kCopiedGroup,     LabelledText::kCopiedGroup + 1,
                                   LabelledText::kCopiedGroup + 2, 40};
    // Each holds a bracket, so the group is a nested call, and an insertion
    // that only a second normalisation makes ("pi*e(2)" gains a "*").
    const std::string inserts[] = {"pie(2)", "rese(2)", "(2)3_1", "e2(1)"};
    const std::string pad = "1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1";
    for (const std::size_t length : lengths) {
        for (const std::string& insert : inserts) {
            for (std::size_t at = 0; at + insert.size() <= length; ++at) {
                const std::string right = pad.substr(0, length - at - insert.size());
                std::string group = pad.substr(pad.size() - at) + insert + std::string(right.rbegin(), right.rend());
                ASSERT_EQ(group.size(), length);
                for (const char* outside : {"(%)", "2*(%)+1", "((%))", "(1)+(%)*(3)"}) {
                    std::string line = outside;
                    line.replace(line.find('%'), 1, group);
                    expectSame(line, 1.5);
                }
            }
        }
    }
}

// The usual notation, most of it read in one pass, some just beside it.
TEST(Differential, UsualNotation) {
    std::mt19937 rng(11);
    int onePass = 0;
    constexpr int kLines = 30000;
    for (int n = 0; n < kLines; ++n) {
        const std::string line = tvxtest::usualLine(rng);
        onePass += tvx::evalOnePass(line, 0).has_value();
        expectSame(line, n % 2 == 0 ? -1.5 : 4);
        if (HasFailure()) return;
    }
    EXPECT_GT(onePass, kLines / 2);  // the one pass is what this tests
}

// Every name the one pass knows, in every place it reads one: after each
// kind of operand, after a marker, and around groups of its own.
TEST(Differential, OnePassNamesInEveryPlace) {
    const char* const places[] = {"%(2)",   "2%(3)",   "pi%(3)",   "e%(3)",  "res%(3)", "(1)%(3)", "_%(3)",  "2^-%(3)",
                                  "%[2]^2", "%(%(2))", "%(2)%(3)", "%{2}pi", "%(2)e",   "%(t)",    "1+%(_2)"};
    for (const std::string_view name : tvx::kOnePassNames) {
        for (const char* place : places) expectSame(placed(place, name), -2);
        EXPECT_TRUE(tvx::evalOnePass(std::string(name) + "(2)", 0).has_value()) << name;
    }
}

// The one pass divides numbers of up to 15 digits itself; these 16-digit
// ones the division would round otherwise than strtod does.
// Each quirk that the one pass reads, and its near misses that it leaves to
// the general way, in every kind of place.
TEST(Differential, QuirksInEveryPlace) {
    const char* const quirks[] = {
        "12,5",    "12.5\t",   "\t3",     ".5",       "12.",       "1.2.3",       "1E+5",
        "1.5E",    "1E5E",     "1E-",     "1E_5",     "_.5",       "2.(3)",       "2,5(3)",
        "sind(3)", "sd(3)",    "s(2)",    "ress(2)",  "resad(2)",  "lb(2)b(3)",   "cepi(2)",
        "sae(2)",  "sae(t)",   "pie(2)",  "pie(2,5)", "pie()",     "pie(2)3",     "pie((2))",
        "pie(t)",  "rese(2)",  "(",       "((1)",     "res",       "12, 5",       "2 ,5",
        " 12 ",    "\t12",     "12 \t",   "(2) ",     "(2)\t",     "( 2 ) ",      "(2) 3",
        "(2) *3",  " (2)",     "pi\t",    "(2) ^2",   "(1) -(2) ", "((1) ^2) +1", "(2)\t\t/(3) (4)",
        " (2)",    " (1+2)*3", " ((2) )", " (2) 3",   " (2)(3)",   " (2+(3))",    " (2+ (3))"};
    const char* const places[] = {"%",   "2*%",  "%+1", "(%)",  "((%))", "%^2",  "2^-%", "%(3)",
                                  "%pi", "res%", "_%",  "% ",   "%=",    "(%)=", "(%",   "sin(%)",
                                  "%)",  "[%]",  "1-%", "pie%", "2%",    "%%",   "%=%",  "(%)(%)"};
    for (const char* quirk : quirks) {
        for (const char* place : places) expectSame(placed(place, quirk), -2);
    }
}

// Each of `texts` put in at every place of `count` usual lines, and with
// `over` put over each of their characters too, each line checked as
// expectSame checks it; the share of those lines that the one pass reads.
double everyPlaceOfUsualLines(unsigned seed, int count, std::initializer_list<const char*> texts, bool over) {
    std::mt19937 rng(seed);
    int onePass = 0, lines = 0;
    for (int n = 0; n < count; ++n) {
        const std::string usual = tvxtest::usualLine(rng);
        for (std::size_t at = 0; at <= usual.size(); ++at) {
            for (const char* text : texts) {
                for (const bool instead : {false, true}) {
                    if (instead && (!over || at == usual.size())) continue;
                    std::string line = usual;
                    if (instead) line.replace(at, 1, text);
                    else line.insert(at, text);
                    onePass += tvx::evalOnePass(line, 0).has_value();
                    ++lines;
                    expectSame(line, n % 2 == 0 ? -1.5 : 4);
                    if (::testing::Test::HasFailure()) return 0;
                }
            }
        }
    }
    return static_cast<double>(onePass) / lines;
}

// Lines as people type them: a blank, and a tab, at every place of usual
// lines, between operators and operands, at either end and beside groups.
TEST(Differential, BlanksInEveryPlace) {
    // A blank before a group after an operator is the general way's.
    EXPECT_GT(everyPlaceOfUsualLines(35, 300, {" ", "\t", "  "}, false), 0.2);
}

// Names of any letters before a bracket, and letters where no name starts,
// in every kind of place: at the start, after operators and markers, side
// by side after each kind of operand, inside groups and around them.
TEST(Differential, WordsInEveryPlace) {
    const char* const words[] = {
        "exp(1)",    "abs(2)", "foo(3)",    "floor(2.5)", "max(1,2)",   "sxn(2)",   "log10(100)",   "min(2)",
        "s(2)",      "six(2)", "_sin(3)",   "rout(2)",    "raq(2)",     "rq(2)",    "rad2(1)",      "abbs(2)",
        "lb(2)b(3)", "ab(2)b", "gcd(4)",    "floor(2-1)", "fine(2)",    "pin(2)",   "ceil(2)",      "hypot(3,4)",
        "foo",       "fod",    "int(_2)",   "sign(2)",    "atan2(1,2)", "foo((2))", "foo(2)3",      "foo (2)",
        "b(2)",      "xyz(2)", "foo(2)(3)", "foo(2,5)",   "foo( 2)",    "foo(1+2)", "foo{[2]}",     "_foo(2)",
        "rect(2)",   "rtt(2)", "rqqtg(2)",  "rqqt(2)",    "dg(2)",      " (1)",     "abs(1)+lb(2)", "abc",
        "abc+lb",    "ab",     "2abc",      "_abc",       "s",          "sin 30",   "s2+3",         "s _2",
        "t=1",       "abs 2 ", "g,5",       "s2+b",       "sab"};
    const char* const places[] = {"%",    "2*%",  "%+1",    "(%)",      "((%))",   "%^2",    "2^-%", "%(3)",
                                  "%pi",  "res%", "_%",     "% ",       "%=",      "(%)=",   "(%",   "sin(%)",
                                  "%)",   "[%]",  "1-%",    "pie%",     "2%",      "%%",     "%=%",  "(%)(%)",
                                  "(1)%", "pi%",  "(_0-%)", "1/(_0-%)", "1/(%-0)", "(fod)%", "e%"};
    for (const char* word : words) {
        for (const char* place : places) expectSame(placed(place, word), -2);
    }
}

// Text after a number, and blanks or a separator before anything, in every
// kind of place.
TEST(Differential, TextAfterNumbersAndBlanksInEveryPlace) {
    const char* const texts[] = {
        "3kg",      "3 kg",      "12,5 m",    "2 (3)",       "2 abc(3)",    "2foo(3)",    " pi",       " e",
        " _2",      " sin(30)",  " (1)",      "2 pie",       "3,5abc",      " foo",       "2 x",       " ",
        "3kg(2)",   "1 m 2",     "2\tkg",     " ab_2",       " pi2",        "3sin",       "2 (3)4",    "2 ((3))",
        "2 (3)(4)", " _(2)",     " _res",     "2 abc ",      ",",           ",7",         ";5kg",      ",(3)",
        ":abc",     ",pi",       ",_2",       ",7pi",        ", 7 (3)",     ",.5",        ",,",        ",ax2",
        ",7(3)",    ", (3)(4)",  "2X3",       "X",           "3AB-2",       "2X_3",       "2Xsin(3)",  "Q(2)",
        " X",       "1EX",       "2ZpiE-1",   "3=4",         "=5",          "3=abc",      "3= 4 (5)",  "3==4",
        "3=_4",     "=",         "2=(3)",     "3=4(2)",      "_",           "_ 5",        "_ +1",      "p7",
        "b4",       "p7pi",      "p7(2)",     "p7 (2)",      "p7=3",        "k9,5",       "p7_2",      "w7E-5",
        "w7E+5",    "3b4",       "3kg2m",     "2 abc 4 (3)", "3k2pi",       "3k2(1)",     "3ke2",      "3k,e",
        "3k=2",     "2k3 k4",    "r7",        "ra1t(2)",     "rk,t_2",      "rq(2)",      "r1t(2)",    "r,t(5)",
        "r_t(2)",   "r_at(2)",   "r+ti(2)",   "12.p5",       "12.=5",       "12._5",      ".",         ".p",
        "._2",      "1.2.3_4",   "12.(3)",    "1.5Ep",       "1.5E_2",      "1.E_5",      ".E5",       ".E-5",
        "1.2.p",    "12.i",      "12.e5",     "3.kg2m",      "1.2.3(4)",    "12. (3)",    "12.,(3)",   "2.E",
        "2.B_3",    ". 5",       ".(2)(3)",   "1.5E(2)",     "12.)",        "2.X_3",      "i7",        "ki7",
        "ii7",      "i7pi",      "2i7",       "2 i7",        "2,ki7",       "i(2)",       "i 7",       "i_7",
        "ai7",      "si7",       "ri7",       "xi7",         "2ei7",        "2,ei7",      "i7(2)",     "i.5",
        "ip7",      "2ip",       "2,ip(3)",   "X i7",        "12.i5",       "2i7e",       "E",         "E7",
        "E-4",      "E-",        "E_4",       "E-_4",        "E--4",        "E-kg",       "Ekg",       "E(3)",
        "E 5",      "E-i7",      "E7i2",      "E,5",         "EE",          "E1E5",       "E.5",       "E=2",
        "E-=2",     "E-(2)",     "B7",        "O-3",         "H,5",         "B_2",        "Epi",       "Ee",
        "E2pi",     "E-res",     "Ex2",       "E-X",         "BO-H",        "E*",         "2 (3",      "12.(5",
        ",(3",      "2 abc(3",   "2 ((3)",    "p7 (2",       "2 (3+4",      "2 (3)+(4",   "_.5",       "_.",
        "_.5.3",    "_.E5",      "_.5kg",     "_.5(3)",      "_. 5",        "_.i7",       "_._5",      "_.5=2",
        "12_.5",    "_.5e",      "_.p",       "_.(2",        "_..",         "_.,5",       "e.5",       "pi.5",
        "e,7",      "12.ke5",    "1.5,e2",    "pi,5kg",      "e=2",         "2e.5",       "pi\t",      "e.e5",
        "pi.(3)",   "e,X2",      "_pi.5",     "res.5",       "e.5i7",       "3.ie5",      "pi.k",      "e.5_2",
        "res 2",    "res ",      " res",      "res * 2",     " res(2)",     "res,5",      "resX",      "res  (3)",
        " resb",    "res (2)",   "res\t",     " res 2",      "res=",        "resi7",      "res 2 (3)", " res_2",
        "res _2",   " res res",  "res  ",     "res ,5",      " rese2",      " ress(2)",   "res .5",    "res pi",
        " res (2)", "res\t(2)",  "resk",      " (pi + 1)",   " (res + 1)",  " (1 + res)", " (1 +pi)",  " (sin(30) + 1)",
        " (kg 3)",  " (ares 2)", " (res2)",   " (resb)",     " (res(2))",   " (2res)",    " (e)",      " (ie)",
        " (res )",  " (k i7)",   " (1 +res)", " (3 (4)k)",   " (res ress)", " (res)res",  " (a,b c)",  " (1 +e)",
        " (1 +e2)", " (i)",      " (rese)",   " (2)kg",      " (2)sin",     " (3 x 4)",   " (kx2)",    " (k x)",
        " (x)"};
    const char* const places[] = {"%",    "2*%",  "%+1", "(%)", "((%))", "%^2",    "2^-%",     "%(3)",    "%pi",
                                  "res%", "_%",   "% ",  "%=",  "(%)=",  "(%",     "sin(%)",   "%)",      "[%]",
                                  "1-%",  "pie%", "2%",  "%%",  "%=%",   "(%)(%)", "1/(_0-%)", "1/(%*_0)"};
    for (const char* text : texts) {
        for (const char* place : places) expectSame(placed(place, text), -2);
    }
}

// A closing bracket that closes nothing, put in or put over every place of
// usual lines, first in a line, second and later, before and after groups.
TEST(Differential, UnmatchedClosingBracketsInEveryPlace) {
    // A bracket after a group is the general way's.
    EXPECT_GT(everyPlaceOfUsualLines(37, 200, {")", "]", "}"}, true), 1.0 / 3);
}

// Bracket-free groups that the general way reads in one pass, against flat
// scanning, with the numbers of no digit and the capitals among them.
TEST(Differential, FlatTextsInOnePass) {
    for (const char* text : {".", "2+.", ".*3", ". ", ".E5", ".E-5", "2^.", "_2/.", "1.2.3", "12.", "1,5*.,5", "E-4",
                             "2*E", "B-3+1", "E--4", "E,5-2", "O-"}) {
        const std::optional<double> onePass = tvx::evalOnePassFlat(text, 2);
        ASSERT_TRUE(onePass.has_value()) << text;
        std::string flat;
        EXPECT_TRUE(sameResult(*onePass, tvx::evalFlat(text, 2, flat))) << text;
        expectSame(std::string("res 2+(") + text + ")", 2);  // the general way, and so its group
    }
}

// Random words of letters, digits and markers before a group, and after it,
// in usual lines.
TEST(Differential, RandomWords) {
    std::mt19937 rng(36);
    const std::string letters = "abcdefgilmnopqrstxy_2";
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::uniform_int_distribution<int> length(1, 5);
    int onePass = 0;
    constexpr int kLines = 20000;
    for (int n = 0; n < kLines && !HasFailure(); ++n) {
        std::string line = tvxtest::usualLine(rng);
        std::string word;
        for (int k = length(rng); k > 0; --k) word += letters[pick(rng)];
        const std::size_t open =
            line.find_first_of("([{", std::uniform_int_distribution<std::size_t>(0, line.size())(rng));
        line.insert(open == std::string::npos ? line.size() : open, word);
        onePass += tvx::evalOnePass(line, 0).has_value();
        expectSame(line, n % 2 == 0 ? -1.5 : 4);
    }
    EXPECT_GT(onePass, kLines / 5);
}

// As many values waiting at once as the one pass holds, and one more.
TEST(Differential, ValuesThatWait) {
    for (const std::size_t n : {tvx::kOnePassMostWaiting - 1, tvx::kOnePassMostWaiting, tvx::kOnePassMostWaiting + 1}) {
        std::string line;
        for (std::size_t k = 0; k < n; ++k) line += k % 3 == 0 ? "(2) ^" : k % 3 == 1 ? "(_1)\t*" : "((3) -1) /";
        expectSame(line + "2", 1.5);
        expectSame("(" + line + "2) -" + line, 1.5);
    }
}

TEST(Differential, OnePassShortNumberBound) {
    for (const char* number : {"9514242627359.937", "9474.996311614687", "91943443.06190379", "999999999999999",
                               "99999999999999.9", "0.00000000000001", "123456789012345", "1234567890123456"}) {
        for (const char* place : {"%", "_%", "2^-%", "(%)", "%pi", "1+% ", "\t%", "%E+1", "%,5", " %", "1+\t%"}) {
            std::string line = place;
            line.replace(line.find('%'), 1, number);
            expectSame(line, 0);
        }
    }
}

// Lines the one pass reads whose rewritten text is their own with "+(0)",
// beside lines one character away that normalising rewrites.
TEST(Differential, RewrittenTextOfOnePassLines) {
    for (const char* line :
         {"1+2",  "2*(3)", "(1)*(2)", "(1)+2", "1E5+2", "1E-5", " 1 + 2", "2^(3)", "(2)^3", "2(3)",  "(1)(2)", "(1)2",
          "2^-3", "2^_3",  "1x2",     "[1]",   "{1}",   "pi",   "_1",     "2_3",   "^-3",   "^-(2)", "-^-3"}) {
        expectSame(line, 0);
    }
}

// A group of one value is that value, a zero's sign and an infinity included,
// wherever it stands, alone or inside a group that holds it.
TEST(Differential, GroupsOfOneValue) {
    for (const char* value : {"0", "_0", "_pi", "res", "1E999", "_1E999", "()"}) {
        for (const char* place : {"1/(%)", "1/((%))", "(%)^2", "2^(%)", "(%)(2)", "2(%)", "_(%)", "[%]*{%}", "(%)-(%)",
                                  "1/sin(%)", "1/(sin(%))", "((%)+1)", "(%)^(%)"}) {
            expectSame(placed(place, value), -0.0);
        }
    }
}

// Deep lines, read in one pass at any depth, with zeros whose sign shows the
// appended groups.
TEST(Differential, DeepLines) {
    for (const int depth : {31, 32, 33, 100}) {
        for (const char* inner : {"1-2", "0*(1-2)", "3/0", "_0", "2^_1"}) {
            expectSame(std::string(depth, '(') + inner + std::string(depth, ')') + "*0", 0);
        }
    }
}

TEST(Differential, RandomNestsWithLongGroups) {
    std::mt19937 rng(5);
    for (int n = 0; n < 4000; ++n) {
        std::string line = tvxtest::randomNest(rng);
        if (line.size() > 400) line.resize(400);
        expectSame(line, n % 2 == 0 ? 2 : -0.5);
        if (HasFailure()) return;
    }
}

}  // namespace
