// Notes fitted to the console's window.
#include "console/screenfit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

TEST(DisplayWidth, WideCharactersTwoColumnsAndCombiningMarksNone) {
    struct Case {
        std::string text;
        std::size_t columns;
    };
    const Case cases[] = {
        {"", 0},
        {"3,5+1", 5},
        {"5\xe2\x82\xac+\xc3\xa9", 4},  // 5€+é
        {"e\xcc\x81", 1},               // e and a combining acute accent
        {"\xe4\xb8\xad"
         "1",
         3},  // a wide character, then 1
        {"\xff"
         "1",
         2},  // a byte that is not UTF-8 takes a column
    };
    for (const Case& c : cases) EXPECT_EQ(tvx::displayWidth(c.text), c.columns) << c.text;
    EXPECT_EQ(rowsTaken(std::string(35, '\xe4') + "\n", 70), 1u);  // bytes, not characters: one column each
    std::string wide;
    for (int i = 0; i < 36; ++i) wide += "\xe4\xb8\xad";  // 72 columns
    EXPECT_EQ(rowsTaken(wide + "\n", 70), 2u);
}

TEST(WrapWords, CutAtTheLastSpaceThatFits) {
    using Rows = std::vector<std::string>;
    struct Case {
        std::string line;
        std::size_t columns;
        Rows rows;
    };
    const Case cases[] = {
        {"", 10, {""}},
        {"Column 1: '3,5' read as 3", 70, {"Column 1: '3,5' read as 3"}},
        {"aaa bbb ccc", 11, {"aaa bbb ccc"}},     // exactly the width: one row
        {"aaa bbb ccc", 10, {"aaa bbb", "ccc"}},  // one column short
        {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},   // the space just past a full row
        {"aaa bbb ccc", 6, {"aaa", "bbb", "ccc"}},
        {"abcdefghij kl", 4, {"abcd", "efgh", "ij", "kl"}},  // a word wider than the window
        {"ab cd ", 2, {"ab", "cd"}},
        {"\xc3\xa9\xc3\xa9 \xc3\xa9", 3, {"\xc3\xa9\xc3\xa9", "\xc3\xa9"}},  // characters, not bytes
        {"\xe4\xb8\xad\xe4\xb8\xad", 3, {"\xe4\xb8\xad", "\xe4\xb8\xad"}},   // a wide character stays whole
        {"\xe4\xb8\xad", 1, {"\xe4\xb8\xad"}},                               // wider than the window: alone on its row
    };
    for (const Case& c : cases) EXPECT_EQ(tvx::wrapWords(c.line, c.columns), c.rows) << c.line << " " << c.columns;
}

}  // namespace
