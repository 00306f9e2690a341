// The one pass: which lines it reads, and that those it reads are the general
// way's. Its values are checked against the reference in the differential test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "evaluator/notation.h"
#include "evaluator/onepass.h"

namespace {

// Allocations made on this thread while counting.
thread_local bool counting = false;
thread_local int allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (counting) ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

int allocationsOf(const std::string& line) {
    allocations = 0;
    counting = true;
    const std::optional<double> value = tvx::evalOnePass(line, 0);
    counting = false;
    EXPECT_TRUE(value.has_value()) << line.size();
    return allocations;
}

// Each line of `cases`, read by the one pass with a previous result of 2,
// has its value (NaN: a line that never resolves); each of `declined` is
// left to the general way.
void expectReads(std::initializer_list<std::pair<const char*, double>> cases,
                 std::initializer_list<const char*> declined = {}) {
    for (const auto& [text, expected] : cases) {
        const std::optional<double> value = tvx::evalOnePass(text, 2);
        ASSERT_TRUE(value.has_value()) << text;
        if (std::isnan(expected)) EXPECT_TRUE(std::isnan(*value)) << text;
        else EXPECT_EQ(*value, expected) << text;
    }
    for (const char* text : declined) EXPECT_FALSE(tvx::evalOnePass(text, 2).has_value()) << text;
}

// The one pass reads a copy of the line with a NUL after it: on the stack
// up to kOnePassOnStack characters, on the heap past that; and it reads
// either as the other.
TEST(OnePass, UsualLinesAreCopiedOnTheStack) {
    const auto sum = [](std::size_t size) {
        std::string line(size, '1');
        for (std::size_t k = 1; k < size; k += 2) line[k] = '+';
        return line;
    };
    tvx::evalOnePass(sum(1001), 0);  // the frames' storage grown once
    EXPECT_EQ(allocationsOf(sum(tvx::kOnePassOnStack)), 0);
    EXPECT_EQ(allocationsOf(sum(tvx::kOnePassOnStack + 1)), 1);
    for (const std::size_t size : {tvx::kOnePassOnStack - 1, tvx::kOnePassOnStack, tvx::kOnePassOnStack + 1}) {
        const std::string line = sum(size);  // a "+" at the end adds 0
        EXPECT_EQ(tvx::evalOnePass(line, 0), static_cast<double>((size + 1) / 2)) << size;
        EXPECT_EQ(tvx::evalOnePass(line + "=", 0), tvx::evalOnePass(line, 0)) << size;
    }
}

// The copy holds every character of the line, whatever its length: each
// length is read in turn as a sum of 3s and a product of 2s, so that a
// character not copied is still the other line's.
TEST(OnePass, CopiesEveryCharacterOfTheLine) {
    for (std::size_t size = 1; size <= tvx::kOnePassOnStack; ++size) {
        const std::size_t operands = (size + 1) / 2;  // an even size begins with a blank
        std::string sum(size % 2 == 0 ? " " : ""), product = sum;
        for (std::size_t k = 0; k < operands; ++k) {
            sum += k == 0 ? "3" : "+3";
            product += k == 0 ? "2" : "*2";
        }
        ASSERT_EQ(sum.size(), size);
        EXPECT_EQ(tvx::evalOnePass(sum, 0), 3.0 * static_cast<double>(operands)) << sum;
        EXPECT_EQ(tvx::evalOnePass(product, 0), std::ldexp(1.0, static_cast<int>(operands))) << product;
    }
}

TEST(OnePass, ReadsTheUsualNotation) {
    for (const char* text : {"",
                             "1",
                             "12.5+7*3-4/2",
                             "(1+2)*3",
                             "((2))",
                             "1/0",
                             "0/0",
                             "2(3)",
                             "2^2",
                             "_1",
                             "pi",
                             "res",
                             "1E5",
                             "1E-5",
                             "[1]",
                             "{2}x3",
                             "2 + 1",
                             "--1",
                             "+1",
                             "1+",
                             "2(1+2)^2-res/4",
                             "sin(30)*2pi+rad(3)^_2",
                             "((1.25E3-17)*3.5+[8/3]^2)/(2pi-e)+res*_4",
                             "2^-3",
                             "_(2)",
                             "_res",
                             "2e2e",
                             "pie",
                             "rese",
                             "(1)(2)",
                             "res(2)",
                             "e(2)",
                             "2_3",
                             "()",
                             "_pi",
                             "_e",
                             "2^-pi",
                             "2^-e",
                             "_pi2",
                             "1E-5 ",
                             " 2 * 3",
                             "(3 )"}) {
        EXPECT_TRUE(tvx::evalOnePass(text, 2).has_value()) << text;
    }
}

// Lines one character away from the usual notation, read in the same pass:
// what an operand text holds after its number, numbers without digits on
// one side of the point, a final "=", a "(" never closed, names that no
// table lists, and "pie(2)" on the line's own level and inside a group.
TEST(OnePass, ReadsLinesOneCharacterAway) {
    for (const char* text :
         {"1.",           ".5",          "_1.",         "2*.5",       "1.2.3",       "1E+5",     "1.5E*2",
          "2,5",          "12,5+1",      "1\t+2",       "\t1+2",      "(2,5)",       "2=",       "(1+2)=",
          "((7))=",       "2+=",         "=",           "pi=",        "(1",          "((1)+2",   "2*(3",
          "sd(3)",        "sind(30)",    "2sind(3)",    "resad(2)",   "sae(tan(1))", "pie(2)",   "pie(2,5)+1",
          "(pie(2))",     "(pie((2)))",  "2+pie()",     "12 + 7 * 3", "\t12+7",      "12+\t7",   "(1+2) ",
          "((1) )*2",     "(2) +1",      " (2)",        "2+ (3)",     "2 * (1 + 2)", " (2)+(3)", "1- [2 ,5] / 4",
          "1+ (2 ) (3) ", "(1 + 2) * 3", "((1) ^2) /2", "(2)\t-(3) ", "[2]\t",       "(_1 ) ",   "((2)\t\t)",
          "2.(3)",        "12.p5",       "12.=5",       "12._5",      ".",           "2+.*3",    ".p",
          "1.2.3_4",      "1.5Ep",       "12.[3]",      "(.)",        "2.5.X",       "i7",       "2+i7",
          "12.5i7",       "1i2.5",       "12.i5",       "2,ki7",      "(i7)",        ",i7",      "E7",
          "2+E-4",        "E*3",         "2/E",         "O-3",        "1+ (2",       "12.(5+7",  "2 abc(3",
          "_.5",          "12_.5+1",     "_."}) {
        EXPECT_TRUE(tvx::evalOnePass(text, 2).has_value()) << text;
    }
}

// A "(" that no ")" closes: the general way finds no end of that group.
TEST(OnePass, AnOpenBracketLeftOpenIsNotANumber) {
    for (const char* text : {"(1", "2+(3*(4)", "sin(1", "(((", "(2="}) {
        const std::optional<double> value = tvx::evalOnePass(text, 2);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_TRUE(std::isnan(*value)) << text;
    }
}

// A ")" with no "(" before it, first in the line or third or later: the
// labelling finds it no level, and the line never resolves. Second in the
// line it may find one, and after a "(" the count depends on the groups.
TEST(OnePass, AClosingBracketThatClosesNothingIsNotANumber) {
    for (const char* text :
         {")", ")1", "]2+3", "12)", "1+}", "12.5+7*3-4/2)", "2,5)", "2 a)", "3=4)", "2s)5", "1+2)*(3)", "_1)"}) {
        const std::optional<double> value = tvx::evalOnePass(text, 2);
        ASSERT_TRUE(value.has_value()) << text;
        EXPECT_TRUE(std::isnan(*value)) << text;
    }
    for (const char* text : {"s)5", "(1))", "(1)+2)", "2(3)4)", "2+[3])", "(2)+(3)+4)", "e)2", ".)3", ",)3"}) {
        EXPECT_FALSE(tvx::evalOnePass(text, 2).has_value()) << text;
    }
}

// A ")" second in the line, after a digit, gets level 0 and is a character
// of the operand text before it, which keeps the digit's value; the passes
// write a product after it as after a group. After anything else it is
// left to the general way.
TEST(OnePass, AClosingBracketSecondIsACharacterOfTheFirstOperand) {
    const double pi = 3.141592653589793, e = 2.718281828459045;
    expectReads({
        {"1)", 1},       {"1]+2", 3},  {"1)2.5", 2.5}, {"1).5", 1},  {"1}(2)", 2},  {"1)pi", pi}, {"7)e", 7 * e},
        {"1)_2", -2},    {"2) +1", 3}, {"3)^2", 9},    {"2)x3", 6},  {"0)3", 0},    {"9)7", 63},  {"4)res", 8},
        {"5)sin(1)", 5}, {"6)=2", 6},  {"1)3)", NAN},  {"1))", NAN}, {"1)(2", NAN}, {"9)kg", 9},
    });
}

// An operand text that begins with "pi" or "e" has the keyword's value, and
// goes on as after a number where no pass writes a product after it: not
// before a letter. Inside an operand text an "e" before a digit ends it, as
// an "i" does: pass 4 writes a "*" after it.
TEST(OnePass, ReadsTextAfterAKeywordAndAnEBeforeADigit) {
    const double pi = 3.141592653589793, e = 2.718281828459045;
    expectReads(
        {
            {"pi\t+1", pi + 1},
            {"12e.5", 12 * e},
            {"1e.5", e},
            {"12.e5", 60},
            {"pi.5", pi},
            {"e,5kg", e},
            {"2pi,5", 2 * pi},
            {"12.ke5", 60},
            {"e.e5", e * 5},
            {"e=3", e},
            {"12.5,e7", 87.5},
            {"_e;2", -e},
            {"1+pi:(3)", 1 + pi},
            {"2,e3", 6},
            {"pi.k", pi},
            {"pi:b2", pi},
        },
        {"esin(3)", "pin(2)", "et.re1", "12.ie5", "e k"});
}

// After "res" pass 6 writes a "*" before a blank, or a character that
// begins no keyword and no name, that no "(" follows: what follows is an
// operand, blanks before an operator an operand text of their own, 0. Blanks
// before "res" begin an operand text, 0, after which pass 6 reads as after
// any "res". People type "res * 2" and mean res*2; it is 0.
TEST(OnePass, ReadsBlanksAndTextBesideRes) {
    const double inf = HUGE_VAL;
    // No "*" before a "b" or where a "(" is second after "res".
    expectReads(
        {
            {"res 2", 4},    {"res * 2", 0}, {"res + 2", 2},     {"2 * res", 0},       {"2 - res/4", 2},
            {"res\t", 0},    {"res ", 0},    {"res,5", 0},       {"resX+1", 1},        {"res.5", 1},
            {"res  (3)", 0}, {" res", 0},    {"1+ res(3)", 1},   {"_res 2", -4},       {"res 2+1", 5},
            {"2^res 2", 8},  {"(res 3)", 6}, {"1/(res 0)", inf}, {"(res + 1) * 3", 3},
        },
        {"res (2)", "res [2]", " resb", "resb 2", "res,(2)"});
}

// Blanks and a "(" where an operand begins swallow it, and the operand text
// runs on to the next operator: letters in it are read where no pass reads
// them, and a "res" that pass 6 multiplies ends it. A number's text or a
// keyword's runs on past a ")" that closes what was swallowed.
TEST(OnePass, ReadsLettersInATextThatSwallowsABracket) {
    const double pi = 3.141592653589793;
    // Letters that a pass reads: after a digit, an "i" or "e" before one or
    // a name letter, "res" before "b" or a group.
    expectReads(
        {
            {"2 * (pi + 1)", 1},    {"2 * (res + 1)", 1},     {"2 * (1 + res)", 0},
            {"2 * (1 +pi)", pi},    {"3 * (sin(30) + 1)", 1}, {"2 * (kg 3)", 0},
            {"1+ (ares 2)", 1},     {"1+ (res2)", 1},         {"1+ (e)", 1},
            {"1+ (res )", 1},       {"(1+ (res 2))", 1},      {"1+ (3 (4)k)", 1},
            {"2 * (res)", 0},       {"1+ (2k3)", 1},          {"2 * (1 +res)", 2},
            {"2 * (1 + e) + 1", 1}, {"1+ (2)kg", 1},          {"2 * (3 x 4)", 0},
            {"1+ (kx2)", 1},        {"1/ (res - 1)", NAN},
        },
        {"1+ (2res)", "1+ (resb)", "1+ (k i7)", "1+ (ie)", "1+ (res(2))", "1+ (2)sin", "(1+ (pi2))"});
}

// Each of these reads differently under the finer rules of normalising and
// walking, or is not the usual notation at all: left to the general way.
TEST(OnePass, LeavesTheFinerRulesToTheGeneralWay) {
    for (const char* text :
         {"1E_5",    "1E-+5",  "2B-3",         "pie2",     "rese(2)", "e(tan(1))",     "res((2))",  "res (2)",
          "__2",     "_ 5",    "esin(1)",      "(sin 1)",  "(5=3*2)", "lb(2)b(8)",     "2O-3",      "_._5",
          "1.5E_2",  "2+E_4",  "2,5(3)",       "res=",     "ress(2)", "pie(2)3",       "pie(2x)",   "pie(2)(3)",
          "(2==)",   "1E5E+2", "(2).5",        "(2) 3",    "(2) (3)", "1+ (2(3))",     "1+ (2)(3)", "1+ (2)3",
          "1+ (2+)", "(1+ (2", "2 * (1 +(2))", "1+ (2pi)", "1+ (_2)", "1+ (2+sin(3))", "(2) pi"}) {
        EXPECT_FALSE(tvx::evalOnePass(text, 2).has_value()) << text;
    }
}

// Any name before a bracket, whatever its letters. Where the walk finds a
// name it passes over it, "x", digits and pairs of "b" included, and the
// group's value stands in its place, a marker's too; a "b" stretch that no
// "b" closes never ends. Letters where no name starts are an operand text
// of their own, 0, which runs on past a "(" to the next operator. On the
// line's own level a name runs on to the next "(" over anything, or to the
// appended group, which then ends the line.
TEST(OnePass, ReadsAnyNameBeforeABracket) {
    const double inf = HUGE_VAL, nan = std::nan("");
    const struct {
        const char* line;
        double value;
    } cases[] = {
        {"sxn(2)", 2},        {"six(2)", 2},     {"log10(100)", 100}, {"s(2)", 2},
        {"rad2(1)", 1},       {"rout(2)", 2},    {"abbs(2)", 2},      {"_sin(30)", 30},
        {"2^-sin(3)", 8},     {"2sxn(3)", 6},    {"2g(3)", 6},        {"pis(2)", 2 * tvx::kPi},
        {"resas(3)", 6},      {"(1)gcd(4)", 4},  {"1/s(_0)", -inf},   {"abs(2)", nan},
        {"2*abs(_3)+1", nan}, {"lb(2)", nan},    {"_abs(2)", nan},    {"12+7*3abc", nan},
        {"2+abc", nan},       {"abc", nan},      {"2^-lb", nan},      {"(1+abs(2)", nan},
        {"exp(1)", 0},        {"foo(3)", 0},     {"floor(2.5)+1", 1}, {"max(1,2)", 0},
        {"min(2)", 0},        {"raq(2)", 0},     {"floor(2-1)", -1},  {"1/(_0-foo(1))", inf},
        {"2pow(3)", 0},       {"respow(3)", 0},  {"1/(_2*foo)", inf}, {"int(2)*3", 0},
        {"hypot(3,4)", 0},    {"atan2(1,2)", 1}, {"(foo)gcd(4)", 0},  {"1/(_0- (1))", inf},
        {"b(2)+1", 1},        {"fix(2)", 0},     {"foo + 1", 1},      {"[foo{2}]", 0},
        {"2*s", 0},           {"_0-s", -0.0},    {"s2+3(4)*2", 8},    {"12.5+7*3-4/2s", 33.5},
        {"(1)+s2", 1},        {"4s2=3", 0},      {"2*sin 30+(4)", 8}, {"s,_2 (5)", 5},
        {"sin 1", 0},         {"3sin", 0},
    };
    for (const auto& c : cases) {
        const std::optional<double> value = tvx::evalOnePass(c.line, 2);
        ASSERT_TRUE(value.has_value()) << c.line;
        if (std::isnan(c.value)) {
            EXPECT_TRUE(std::isnan(*value)) << c.line;
        } else {
            EXPECT_EQ(*value, c.value) << c.line;
            EXPECT_EQ(std::signbit(*value), std::signbit(c.value)) << c.line;
        }
    }
    // Near misses: "resp(" is one operand, no product follows a "d" and a
    // group before "g", a "b" further on may close the stretch, "rq(t)" is a
    // name before a group of a name, insertions split "fine(", "pin(" and
    // "2foo(", and "ra1t(2)" has the "t" of a name moved on by one.
    for (const char* text :
         {"resp(3)", "(fod)gcd(2)", "abs(2)+lb(3)", "rq(t)", "ra1t(2)", "fine(2)", "pin(2)", "foo(1+(2))", "(2+abc)",
          "abc+lb", "foo (2)", "_foo(2)", "rect(2)", "(2*s)", "s)", "s2+b(3)", "s (1)+(2*s)", "(1) +s", "(s+(3))"}) {
        EXPECT_FALSE(tvx::evalOnePass(text, 2).has_value()) << text;
    }
}

// Text after a number that no pass reads is its operand text's, which the
// conversion stops before: letters, blanks, and a "(" after them, past which
// the operand text runs on. Blanks before anything but a number begin an
// operand text of their own, 0, which a "_" after them multiplies; so does
// a separator or a capital that nothing reads, and the text after it is read
// as the text after a number. On the line's own level an "=" is such text
// too: flat scanning leaves out the term after it, which a group's may not.
TEST(OnePass, ReadsTextAfterANumberAndBlanksBeforeAnything) {
    const double inf = HUGE_VAL;
    const struct {
        const char* line;
        double value;
    } cases[] = {
        {"3kg", 3},
        {"2+3kg*2", 8},
        {"1+2 abc", 3},
        {"2 abc(3)", 2},
        {"2 (3)", 2},
        {"2 (3)+1", 3},
        {"12,5 m", 12},
        {"2foo(3)", 2},
        {"(2 (3))", 2},
        {"1/(_0*2 (3))", inf},
        {"3 kg + 1", 4},
        {"3kg(2)", 3},
        {" pi", 0},
        {" e", 0},
        {"2* pi", 0},
        {"1+ _2", 1},
        {"1/( _2)", inf},
        {"2^ -3", -2},
        {"1+ +2", 3},
        {" sin(30)", 0},
        {"1+ sqrt(4)", 1},
        {"1/(_0- pi)", -inf},
        {"1+ ab_2", 1},
        {"3\tkg", 3},
        {"2+,5", 2},
        {",12.5+1", 1},
        {"(,)+2", 2},
        {"2+,(3)+1", 3},
        {"2*,abc+1", 1},
        {"2^;", 1},
        {"1+:5kg", 1},
        {"2*,pi", 0},
        {"1/(;-0)", inf},
        {"3-, 7 (3)*2", 3},
        {"2+,.5,5", 2},
        {"1/,", inf},
        {"2X3", 2},
        {"2+X5", 2},
        {"12.5X+7", 19.5},
        {"2 X (3)+1", 3},
        {"XYZ+1", 1},
        {"2Xsin(3)", 2},
        {"1/(_0-X)", -inf},
        {"rq(2)", 0},
        {"2r", 0},
        {"r5", 0},
        {"r", 0},
        {"r7", 0},
        {"12.5+r7*3", 12.5},
        {"rk,t_2", 0},
        {"p7", 0},
        {"12.5+p7*3", 12.5},
        {"1p2.5+7", 7},
        {"p7 (2)+1", 1},
        {"p7kg+1", 1},
        {"3b4", 3},
        {"3kg2m+1", 4},
        {"2 abc 4 (3)+1", 3},
        {"2k3 k4", 2},
        {"_", 0},
        {"2^--3", -2},
        {"1/(_)", -inf},
        {"2_+1", 1},
        {"5=3", 5},
        {"2==", 2},
        {"12.5+7*3=4/2", 23},
        {"3=4*2+1", 7},
        {"12.5+=7*3", 12.5},
        {"3= 4 (5)+1", 4},
    };
    for (const auto& c : cases) {
        const std::optional<double> value = tvx::evalOnePass(c.line, 2);
        ASSERT_TRUE(value.has_value()) << c.line;
        EXPECT_EQ(*value, c.value) << c.line;
        EXPECT_EQ(std::signbit(*value), std::signbit(c.value)) << c.line;
    }
    // Near misses: the implicit products read a name letter after a digit,
    // and passes 2, 4 and 7 a keyword's letters before "(", a digit or "e".
    // A "_" after a separator is multiplied (pass 8).
    for (const char* text : {"(3sin)", "3,5abc", "2 pie", " pi(2)", " pi2", "2 abc_3", " resb", "(2)kg", "2+,_3",
                             "2+,7pi", ",7(3)", "2X_3", "3AB-2", "3=_4", "(3=4*2)", "(=2)"}) {
        EXPECT_FALSE(tvx::evalOnePass(text, 2).has_value()) << text;
    }
}

// Blanks after a group are a value of their own, which waits for the
// operator after the next; so many wait at once, and no more.
TEST(OnePass, ValuesThatWaitAreBounded) {
    const auto waiting = [](std::size_t n) {
        std::string line;
        for (std::size_t k = 0; k < n; ++k) line += "(1) +";
        return line + "1";
    };
    EXPECT_TRUE(tvx::evalOnePass(waiting(tvx::kOnePassMostWaiting), 0).has_value());
    EXPECT_FALSE(tvx::evalOnePass(waiting(tvx::kOnePassMostWaiting + 1), 0).has_value());
    // Those of a group are done with when it closes.
    EXPECT_TRUE(tvx::evalOnePass("(" + waiting(tvx::kOnePassMostWaiting) + ")*" + waiting(2), 0).has_value());
}

TEST(OnePass, FlatTextsAreOneOperandBetweenOperators) {
    EXPECT_EQ(tvx::evalOnePassFlat("1+2*3", 0), 7);
    EXPECT_EQ(tvx::evalOnePassFlat("_res^2", 3), -9);
    EXPECT_EQ(tvx::evalOnePassFlat("1,5*2", 0), 2);
    for (const char* text : {"(1)", "2pi", "2x3", "[1]", "1 2", "1=2"}) {
        EXPECT_FALSE(tvx::evalOnePassFlat(text, 0).has_value()) << text;
    }
}

// Depth is bounded only by the line: the levels are a stack, not recursion.
TEST(OnePass, AnyDepth) {
    for (const int depth : {1, 32, 33, 999}) {
        EXPECT_EQ(tvx::evalOnePass(std::string(depth, '(') + "1" + std::string(depth, ')'), 0), 1) << depth;
    }
}

}  // namespace
