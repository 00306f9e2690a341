// The notes of --warn: what the evaluator tells while it reads a line, at
// which column of the line as typed, in both languages.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "evaluator/evaluator.h"
#include "strings/language.h"
#include "strings/notes.h"

namespace {

// Evaluates lines with a NoteCollector attached and compares the notes, in the order taken, with
// tables of expected sentences. Most tests go through notesOf, which runs evalArith, or evalFlat
// when asked, and renders each note as its column and its sentence in the given language, so kind,
// place, quoted text and wording are checked together; EveryField reads the raw fields instead.
// Many cases expect an empty list, since a note on an ordinary line is a failure as well. The
// previous result is 10 throughout.
std::vector<std::string> notesOf(std::string line, const tvx::Language& language = tvx::kEnglish, bool flat = false) {
    tvx::NoteCollector notes;
    if (flat) tvx::evalFlat(std::string(line), 10, line, &notes);
    else tvx::evalArith(std::string(line), 10, line, &notes);
    std::vector<std::string> out;
    for (const tvx::Note& n : notes.take())
        out.push_back(std::to_string(n.column) + ": " + tvx::describe(n, language.notes));
    return out;
}

// The bounds are the smallest subnormal and the largest finite number of an IEEE 754 single. They
// decide the power cases below: 10^38 fits and 10^39 does not, 10^-40 survives as a subnormal and
// 10^-46 becomes 0.
constexpr const char* kSingle =
    "powers are computed in single precision, whose numbers run from about 1.4E-45 to 3.4E+38";

// The line is a std::string, not a C string, so that a case can hold a NUL byte. An empty list of
// notes means that the line must give none.
struct NoteCase {
    std::string line;
    std::vector<std::string> notes;
};

TEST(Notes, EnglishTable) {
    // The note points at the letter itself, not at the start of the number: in "2*1e-5" the "e" is
    // the fourth character, hence column 4.
    const std::string e =
        "lower-case 'e' is the constant e (2.71828), so this is a product; an exponent is written with 'E'";
    // One word can give several notes, each for its own part: in "1+hello" the "he" from column 3
    // is a failed number and the "llo" from column 5 a passed-over name. "1E-310" gives none
    // because a double still holds it as a subnormal, while "1E-400" is below the smallest double
    // and reads as 0.
    const NoteCase cases[] = {
        {"3,5+1", {"1: '3,5' read as 3; ',5' ignored"}},
        {"1+hello",
         {"3: 'he' is not a number: read as 0",
          "5: 'llo' is not a function here, and no bracket follows it: it is passed over and counts as 0"}},
        {"1.5e3", {"4: " + e}},
        {"2*1e-5", {"4: " + e}},
        {"2e+1", {"2: " + e}},
        {"1e5x2", {"2: " + e}},
        {"3;+1", {"1: '3;' read as 3; ';' ignored"}},
        {"sin(30)", {"1: 'sin' is not a function here; the bracket's value, 30, stands"}},
        {"2+rad(1+2)*3", {"3: 'rad' is not a function here; the bracket's value, 3, stands"}},
        {"((2)", {"1: this '(' has no partner, so the result is NAN"}},
        {"2+3)", {"4: this ')' has no partner: the line's brackets can never be resolved, so the result is NAN"}},
        {"lb(2", {"1: the 'b' in the name 'lb(2' has no partner, so the name never ends and the result is NAN"}},
        {"2+lb3", {"3: the 'b' in the name 'lb3' has no partner, so the name never ends and the result is NAN"}},
        {"1E999", {"1: '1E999' is too large for a number: read as INF"}},
        {"_1E999", {"1: '_1E999' is too large for a number: read as -INF"}},
        {"1E-400*2", {"1: '1E-400' is too small for a number: read as 0"}},
        {"[2,5]x{3}", {"2: '2,5' read as 2; ',5' ignored"}},   // inside a group, columns as typed
        {"2(3)+(4;1)", {"7: '4;1' read as 4; ';1' ignored"}},  // after an inserted "*"
        {"result", {"4: 'ult' is not a number: read as 0"}},
        // What a person means: no note.
        {"", {}},
        {"2 + 3", {}},
        {"-5", {}},
        {"2pi", {}},
        {"res*2", {}},
        {"1E-5", {}},
        {"_(2)^2", {}},
        {"(1)(2)", {}},
        {"1E-310", {}},
        {"2e", {}},
        {"1ex", {"3: no operand after 'x': read as 0"}},
        {"3 +1", {}},
    };
    for (const NoteCase& c : cases) EXPECT_EQ(notesOf(c.line), c.notes) << '"' << c.line << '"';
}

// Columns stay those typed however many characters the rewriting puts before
// a note, through more than one block of a long line.
TEST(Notes, ColumnsPastManyInsertions) {
    // Thirty groups of three characters fill columns 1 to 90, so what a case adds starts at column
    // 91 as typed, although the rewritten text is 29 characters longer by then.
    std::string groups;  // thirty groups side by side: 29 "*" put between them
    for (int k = 0; k < 30; ++k) groups += "(1)";
    // Forty pairs fill columns 1 to 80. The brackets opened here are closed by the forty ")" in
    // the case below; left open, they would bring notes of their own.
    std::string markers;  // forty markers before groups: "1*" after each
    for (int k = 0; k < 40; ++k) markers += "_(";
    const std::string e =
        "lower-case 'e' is the constant e (2.71828), so this is a product; an exponent is written with 'E'";
    // In the first case "+" is at column 91 and "1.5" at 92 to 94, so the "e" is at 95. In the
    // third, "2e5+" takes 91 to 94, the second run of groups 95 to 184 and "3" 185, which puts the
    // second "e" at 186. In the last, "1.5" takes 81 to 83 and the "e" is at 84.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {groups + "+1.5e3", {"95: " + e}},
        {groups + "+(4;1)", {"93: '4;1' read as 4; ';1' ignored"}},
        {groups + "2e5+" + groups + "3e1", {"92: " + e, "186: " + e}},
        {markers + "1.5e3" + std::string(40, ')'), {"84: " + e}},
    };
    for (const auto& [line, notes] : cases) EXPECT_EQ(notesOf(line), notes) << '"' << line << '"';
}

// Covers evalFlat, which notesOf picks with its third argument. A bracket it drops still counts as
// a column: in "[3,5]+1" the operand is reported at 2, not 1. In "2^3^100" the right-hand power
// comes first, and 3^100, about 5.2E+47, is beyond single precision; the outer power of 2 is INF
// in double precision too and adds no second note.
TEST(Notes, FlatTexts) {
    const NoteCase cases[] = {
        {"[3,5]+1", {"2: '3,5' read as 3; ',5' ignored"}},
        {"[2;]x", {"2: '2;]x' read as 2; ';]x' ignored"}},  // the brackets dropped are quoted as typed
        {"2**3", {"3: no operand before '*': read as 0"}},
        {"3-", {"2: no operand after '-': read as 0"}},
        {"5=3*2+1", {"3: '3*2' after '=' is ignored"}},
        {"2^3^100", {"3: '3^100' is INF: " + std::string(kSingle)}},
        {"-5", {}},
        {"2+3=", {}},
    };
    for (const NoteCase& c : cases) EXPECT_EQ(notesOf(c.line, tvx::kEnglish, true), c.notes) << '"' << c.line << '"';
}

// A note quotes the characters typed in its columns, not the text that
// normalising made of them.
TEST(Notes, QuoteWhatWasTyped) {
    const std::string passedOver =
        "is not a function here, and no bracket follows it: it is passed over and counts as 0";
    // In these lines the evaluator reads something other than what was typed. In "2^-3,5" the
    // minus after "^" becomes the marker "_", yet the quote shows "-3,5"; in "2x3,5" and "2pi;" a
    // "*" is put in or replaces the "x", and the columns and quotes stay those of the typed line.
    // A name runs on through blanks and signs up to the bracket, so "sin 30+" is quoted whole.
    const NoteCase cases[] = {
        {"2^-3,5", {"3: '-3,5' read as -3; ',5' ignored"}},
        {"clear; tolvanex-pt -w", {"1: 'clear; tolvanex-pt -w' " + passedOver}},
        {"hello", {"1: 'he' is not a number: read as 0", "3: 'llo' " + passedOver}},
        {"cos 30", {"1: 'cos 30' " + passedOver}},
        {"2*cos", {"3: 'cos' " + passedOver}},
        {"sin 30+(2)", {"1: 'sin 30+' is not a function here; the bracket's value, 2, stands"}},
        {"2x3,5", {"3: '3,5' read as 3; ',5' ignored"}},
        {"{2;}", {"2: '2;' read as 2; ';' ignored"}},
        {"[2]3;", {"4: '3;' read as 3; ';' ignored"}},
        {"2pi;", {"2: 'pi;' read as 3.14159; ';' ignored"}},
        {"((1)+sin)", {"6: 'sin' " + passedOver}},  // the appended group of a nested text
    };
    for (const NoteCase& c : cases) EXPECT_EQ(notesOf(c.line), c.notes) << '"' << c.line << '"';
}

// The readings that most often surprise: an operand that is empty, an "=" that
// leaves out what follows it, a NUL byte, and powers beyond single precision.
TEST(Notes, SurprisingReadings) {
    const std::string single(kSingle);
    const std::string passedOver =
        "is not a function here, and no bracket follows it: it is passed over and counts as 0";
    // A minus after another operator is not taken as the sign of what follows: in "2*-3" and
    // "2--3" the operand before the second operator is empty and reads as 0, which is worth a
    // note. A minus that opens a line or a group, or follows "+" or "^", gives none. The NUL cases
    // pass an explicit length, because a std::string made from the bare literal would end at the
    // NUL; a NUL with nothing after it, as in the two bytes of "5\0", is not noted. Powers are
    // noted where single precision alone changes the result: 10^39 is, 10^400 is not, being INF in
    // double precision as well.
    const NoteCase cases[] = {
        {"2**3", {"3: no operand before '*': read as 0"}},
        {"*2", {"1: no operand before '*': read as 0"}},
        {"2x", {"2: no operand after 'x': read as 0"}},
        {"2//3", {"3: no operand before '/': read as 0"}},
        {"3-", {"2: no operand after '-': read as 0"}},
        {"3+", {"2: no operand after '+': read as 0"}},
        {"2*-3", {"3: no operand before '-': read as 0"}},
        {"2--3", {"3: no operand before '-': read as 0"}},
        {"2* -3", {"4: no operand before '-': read as 0"}},  // a blank operand is empty too
        {"(2)*", {"4: no operand after '*': read as 0"}},
        {"(2**3)+1", {"4: no operand before '*': read as 0"}},  // inside a bracket-free group
        {"((1)--1)", {"6: no operand before '-': read as 0"}},  // inside a group that holds brackets
        {"5=3", {"3: '3' after '=' is ignored"}},
        {"5=3+2", {"3: '3' after '=' is ignored"}},
        {"(5=3*2)", {"4: '3*2' after '=' is ignored"}},
        {"5==3", {"4: '3' after '=' is ignored"}},
        {"5=3=", {"3: '3' after '=' is ignored"}},
        {std::string("5\0 3", 4), {"2: the line ends at this NUL byte; the 2 bytes after it are ignored"}},
        {std::string("5\0x", 3), {"2: the line ends at this NUL byte; the byte after it is ignored"}},
        {std::string("\0\0", 2), {"1: the line ends at this NUL byte; the byte after it is ignored"}},
        {"10^39", {"1: '10^39' is INF: " + single}},
        {"1E300^_1", {"1: '1E300^_1' is 0: " + single}},
        {"1E39^1", {"1: '1E39^1' is INF: " + single}},
        {"10^-46", {"1: '10^-46' is 0: " + single}},
        {"2^3^100", {"3: '3^100' is INF: " + single}},
        {"(_10)^39", {"1: '(_10)^39' is -INF: " + single}},
        {"_10^39", {"1: '_10^39' is -INF: " + single}},
        {"2*{10}^39", {"3: '{10}^39' is INF: " + single}},
        // What a person means, or what double precision gives too: no note.
        {"-5", {}},
        {"+5", {}},
        {"2+-3", {}},
        {"(-1)", {}},
        {"-(3)", {}},
        {"()", {}},
        {"2+3=", {}},
        {"5=", {}},
        {"5=-3", {}},  // the "=" leaves out an empty term: 5-3
        {"2^-3", {}},
        {std::string("5\0", 2), {}},
        {"10^38", {}},
        {"10^400", {}},
        {"0^_1", {}},
        {"0^2", {}},
        {"10^39^sin", {"7: 'sin' " + passedOver}},  // the name's 0 makes it 10^1
        {"10^-40", {}},
        {"1E39", {}},
    };
    for (const NoteCase& c : cases) EXPECT_EQ(notesOf(c.line), c.notes) << '"' << c.line << '"';
}

// Every field of a note, as a program that embeds the evaluator reads it: the
// columns from the first to one past the last, the bytes typed there, the
// bytes read as a number (a partly read operand's only, 0 for the rest) and
// what the operand or the power counts as.
TEST(Notes, EveryField) {
    // Line is kept as a std::string for the case with a NUL, and flat picks the evaluator, since
    // "5=3*2+1" is here read by evalFlat.
    struct FieldCase {
        std::string line;
        bool flat;
        tvx::NoteKind kind;
        std::size_t column, endColumn;
        std::string text;
        std::size_t readLength;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // In "1+3,5" the operand starts at column 3 and covers three characters, so endColumn is 6;
    // one byte of it, the "3", was read, hence readLength 1 and value 3. In each case endColumn
    // less column is the length of the text, the NUL counted as one byte: 2 to 5 for the three
    // bytes from the NUL on.
    const FieldCase cases[] = {
        {"1+3,5", false, tvx::NoteKind::partlyRead, 3, 6, "3,5", 1, 3},
        {"2**3", false, tvx::NoteKind::emptyOperand, 3, 4, "*", 0, 0},
        {"2*", false, tvx::NoteKind::noLastOperand, 2, 3, "*", 0, 0},
        {"5=3*2+1", true, tvx::NoteKind::ignoredAfterEquals, 3, 6, "3*2", 0, 0},
        {std::string("5\0 3", 4), false, tvx::NoteKind::nulEndsLine, 2, 5, std::string("\0 3", 3), 0, 0},
        {"10^39+1", false, tvx::NoteKind::powerTooLarge, 1, 6, "10^39", 0, inf},
        {"10^-46+1", false, tvx::NoteKind::powerTooSmall, 1, 7, "10^-46", 0, 0},
    };
    for (const FieldCase& c : cases) {
        // The cases are const, so the evaluator gets a copy that it may rewrite.
        std::string line = c.line;
        tvx::NoteCollector collector;
        if (c.flat) tvx::evalFlat(std::string(line), 10, line, &collector);
        else tvx::evalArith(std::string(line), 10, line, &collector);
        const std::vector<tvx::Note> notes = collector.take();
        // Stops the test here if the count is wrong, since notes[0] is read next and an empty list
        // has no such element.
        ASSERT_EQ(notes.size(), 1u) << '"' << c.line << '"';
        const tvx::Note& n = notes[0];
        EXPECT_EQ(n.kind, c.kind) << '"' << c.line << '"';
        EXPECT_EQ(n.column, c.column) << '"' << c.line << '"';
        EXPECT_EQ(n.endColumn, c.endColumn) << '"' << c.line << '"';
        EXPECT_EQ(n.text, c.text) << '"' << c.line << '"';
        EXPECT_EQ(n.readLength, c.readLength) << '"' << c.line << '"';
        // Exact comparison is sound because the expected values, 0, 3 and infinity, are held
        // exactly by a double.
        EXPECT_EQ(n.value, c.value) << '"' << c.line << '"';
    }
}

// Checks the same notes in Portuguese twice, first in the wording without accents and then in the
// accented one. Columns and quotes do not depend on the language: "3-" is reported at column 2
// here as in the English tables.
TEST(Notes, PortugueseTable) {
    const NoteCase cases[] = {
        {"3,5+1", {"1: '3,5' lido como 3; ',5' ignorado"}},
        {"sin(30)", {"1: 'sin' nao e uma funcao aqui; fica o valor do parentese, 30"}},
        {"((2)", {"1: este '(' nao tem par, por isso o resultado e NAN"}},
        {"1E999", {"1: '1E999' e grande demais para um numero: lido como INF"}},
        {"lb3", {"1: o 'b' do nome 'lb3' nao tem par, por isso o nome nunca termina e o resultado e NAN"}},
        {"cos 30", {"1: 'cos 30' nao e uma funcao aqui, e nenhum parentese a segue: e ignorado e conta como 0"}},
        {"2**3", {"3: falta um operando antes de '*': lido como 0"}},
        {"3-", {"2: falta um operando depois de '-': lido como 0"}},
        {"5=3", {"3: '3' depois de '=' e ignorado"}},
        {std::string("5\0 3", 4), {"2: a linha termina neste byte NUL; os 2 bytes depois dele sao ignorados"}},
        {std::string("5\0x", 3), {"2: a linha termina neste byte NUL; o byte depois dele e ignorado"}},
        {"10^39",
         {"1: '10^39' e INF: as potencias sao calculadas em precisao simples, cujos numeros vao de cerca de 1.4E-45 a "
          "3.4E+38"}},
        {"1E300^_1",
         {"1: '1E300^_1' e 0: as potencias sao calculadas em precisao simples, cujos numeros vao de cerca de 1.4E-45 "
          "a 3.4E+38"}},
    };
    // With false, forCharacterSet gives the wording for a character set that lacks the accents;
    // the second table passes kPortuguese itself. The accented sentences are compared byte by
    // byte, so this source must keep the same encoding as the phrases it is compared with.
    const tvx::Language& plain = tvx::forCharacterSet(tvx::kPortuguese, false);  // without accents
    for (const NoteCase& c : cases) EXPECT_EQ(notesOf(c.line, plain), c.notes) << '"' << c.line << '"';
    const NoteCase accented[] = {
        {"sin(30)", {"1: 'sin' não é uma função aqui; fica o valor do parêntese, 30"}},
        {"5=3", {"3: '3' depois de '=' é ignorado"}},
        {"10^39",
         {"1: '10^39' é INF: as potências são calculadas em precisão simples, cujos números vão de cerca de 1.4E-45 a "
          "3.4E+38"}},
    };
    for (const NoteCase& c : accented) EXPECT_EQ(notesOf(c.line, tvx::kPortuguese), c.notes) << '"' << c.line << '"';
}

}  // namespace
