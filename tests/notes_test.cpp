// The notes of --warn: what the evaluator tells while it reads a line, at
// which column of the line as typed, in both languages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "strings/notes.h"
#include "evaluator/evaluator.h"
#include "strings/language.h"

namespace {

std::vector<std::string> notesOf(std::string line, const tvx::Language& language = tvx::kEnglish, bool flat = false) {
    tvx::NoteCollector notes;
    if (flat) tvx::evalFlat(&line, 10, &notes);
    else tvx::evalArith(&line, 10, &notes);
    std::vector<std::string> out;
    for (const tvx::Note& n : notes.take())
        out.push_back(std::to_string(n.column) + ": " + tvx::describe(n, language.notes));
    return out;
}

struct NoteCase {
    const char* line;
    std::vector<std::string> notes;
};

TEST(Notes, EnglishTable) {
    const std::string e =
        "lower-case 'e' is the constant e (2.71828), so this is a product; an exponent is written with 'E'";
    const NoteCase cases[] = {
        {"3,5+1", {"1: '3,5' read as 3; ',5' ignored"}},
        {"1+hello",
         {"3: 'he' is not a number: read as 0", "5: 'llo' is not a function here; the bracket's value, 0, stands"}},
        {"1.5e3", {"4: " + e}},
        {"2*1e-5", {"4: " + e}},
        {"2e+1", {"2: " + e}},
        {"1e5x2", {"2: " + e}},
        {"3;+1", {"1: '3;' read as 3; ';' ignored"}},
        {"sin(30)", {"1: 'sin' is not a function here; the bracket's value, 30, stands"}},
        {"2+rad(1+2)*3", {"3: 'rad' is not a function here; the bracket's value, 3, stands"}},
        {"((2)", {"1: this '(' has no partner, so the result is NAN"}},
        {"2+3)", {"4: this ')' has no partner: the line's brackets can never be resolved, so the result is NAN"}},
        {"lb(2", {"1: the name 'lb(2' never reaches its bracket (a 'b' has no partner), so the result is NAN"}},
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
        {"1ex", {}},
        {"3 +1", {}},
    };
    for (const NoteCase& c : cases) EXPECT_EQ(notesOf(c.line), c.notes) << '"' << c.line << '"';
}

// Columns stay those typed however many characters the rewriting puts before
// a note, through more than one block of a long line.
TEST(Notes, ColumnsPastManyInsertions) {
    std::string groups;  // thirty groups side by side: 29 "*" put between them
    for (int k = 0; k < 30; ++k) groups += "(1)";
    std::string markers;  // forty markers before groups: "1*" after each
    for (int k = 0; k < 40; ++k) markers += "_(";
    const std::string e =
        "lower-case 'e' is the constant e (2.71828), so this is a product; an exponent is written with 'E'";
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {groups + "+1.5e3", {"95: " + e}},
        {groups + "+(4;1)", {"93: '4;1' read as 4; ';1' ignored"}},
        {groups + "2e5+" + groups + "3e1", {"92: " + e, "186: " + e}},
        {markers + "1.5e3" + std::string(40, ')'), {"84: " + e}},
    };
    for (const auto& [line, notes] : cases) EXPECT_EQ(notesOf(line), notes) << '"' << line << '"';
}

TEST(Notes, FlatTexts) {
    EXPECT_EQ(notesOf("[3,5]+1", tvx::kEnglish, true), (std::vector<std::string>{"2: '3,5' read as 3; ',5' ignored"}));
}

TEST(Notes, PortugueseTable) {
    const NoteCase cases[] = {
        {"3,5+1", {"1: '3,5' lido como 3; ',5' ignorado"}},
        {"sin(30)", {"1: 'sin' nao e uma funcao aqui; fica o valor do parentese, 30"}},
        {"((2)", {"1: este '(' nao tem par, por isso o resultado e NAN"}},
        {"1E999", {"1: '1E999' e grande demais para um numero: lido como INF"}},
    };
    for (const NoteCase& c : cases) EXPECT_EQ(notesOf(c.line, tvx::kPortuguese), c.notes) << '"' << c.line << '"';
}

}  // namespace
