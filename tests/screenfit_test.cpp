// Notes fitted to the console's window.
#include "console/screenfit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tvx::fitLines;
using tvx::rowsTaken;

TEST(RowsTaken, EachLineAtLeastOneRowAndLongLinesWrapped) {
    const std::string full(70, '7');
    struct Case {
        std::string text;
        std::size_t rows;
    };
    const Case cases[] = {
        {"", 0},           {"Enter arithmetic data:\n", 1},
        {"=5\n\n", 2},     {"\n", 1},
        {"12", 1},         {full + "\n", 1},
        {full + "7\n", 2}, {full + full + "\n", 2},
        {"a\nb\n", 2},     {"\xc3\xa9" + std::string(69, 'x') + "\n", 1},  // a character of two bytes takes one column
    };
    for (const Case& c : cases) EXPECT_EQ(rowsTaken(c.text, 70), c.rows) << c.text;
}

TEST(FitLines, AllWhereTheyFitElseTheFirstOnesAndHowManyAreLeftOut) {
    const std::string one = "Column 1: '3,5' read as 3; ',5' ignored\n";
    const std::string two = "Column 4: " + std::string(80, 'x') + "\n";  // two rows of 70
    const std::string notes2 = "2 notes do not fit in the window; tolvanex-batch -w shows them\n";
    const std::string notes3 = "3 notes do not fit in the window; tolvanex-batch -w shows them\n";
    const std::string note1 = "1 note does not fit in the window; tolvanex-batch -w shows it\n";
    using Lines = std::vector<std::string>;
    struct Case {
        Lines lines;
        std::size_t rows;
        Lines shown;
    };
    const Case cases[] = {
        {{one, one, one}, 3, {one, one, one}},
        {{one, one, one}, 2, {one, notes2}},
        {{one, one, one}, 1, {notes3}},
        {{one, one, one}, 0, {}},  // no row left: not even the count
        {{one, two}, 3, {one, two}},
        {{one, two}, 2, {one, note1}},
        {{two, one}, 2, {notes2}},
        {{}, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(fitLines(c.lines, c.rows, 70, tvx::kEnglish), c.shown) << c.rows;
    EXPECT_EQ(fitLines({one, one}, 1, 70, tvx::kPortuguese),
              Lines{"2 notas nao cabem na janela; tolvanex-batch -w mostra-as\n"});
}

}  // namespace
