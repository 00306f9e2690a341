// A typed line cut into the cursor's steps, and what the terminal is shown.
#include "console/glyphs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each glyph as "shown/width", the escaped ones marked with a '!'.
std::string layout(const tvx::Charset& charset, const std::string& bytes) {
    std::string out;
    std::size_t next = 0;
    for (const tvx::Glyph& g : charset.glyphs(bytes)) {
        EXPECT_EQ(g.begin, next) << "a byte left out of " << bytes;
        next = g.end;
        out += (out.empty() ? "" : " ") + g.shown + "/" + std::to_string(g.width) + (g.escaped ? "!" : "");
    }
    EXPECT_EQ(next, bytes.size());
    return out;
}

// The C locale names no character set: its lines are read as UTF-8.
TEST(Glyphs, Utf8AndTheCLocale) {
    const struct {
        std::string bytes, layout;
    } cases[] = {
        {"2+3", "2/1 +/1 3/1"},
        {"3\xc3\xb7"
         "4",
         "3/1 \xc3\xb7/1 4/1"},
        {"\xe4\xb8\x80", "\xe4\xb8\x80/2"},                 // wide
        {"e\xcc\x81\xcc\xa3+", "e\xcc\x81\xcc\xa3/1 +/1"},  // marks go with the character before
        {"\xcc\x81"
         "1",
         "\\u0301/6! 1/1"},                          // a mark with nothing to go with
        {"\\x\xff", "\\/1 x/1 \\xff/4!"},            // a byte that is no UTF-8
        {std::string("7\0+", 3), "7/1 \\0/2! +/1"},  // controls as notes show them
        {"\t\x1b\x7f", "\\t/2! \\x1b/4! \\x7f/4!"},
        {"\xc2\x85", "\\xc2\\x85/8!"},                                // a C1 control: one character
        {"\xc3", "\\xc3/4!"},                                         // cut short
        {"\xed\xa0\x80", "\\xed/4! \\xa0/4! \\x80/4!"},               // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4/4! \\x90/4! \\x80/4! \\x80/4!"},  // beyond U+10FFFF
        {"\xcd\xb8", "\\u0378/6!"},                                   // no character yet
    };
    for (const char* name : {"C", "C.UTF-8"}) {
        const tvx::Charset charset(name);
        EXPECT_TRUE(charset.utf8()) << name;
        for (const auto& c : cases) EXPECT_EQ(layout(charset, c.bytes), c.layout) << name << " " << c.bytes;
    }
}

TEST(Glyphs, ASetThatIsNotUtf8) {
    const tvx::Charset charset("pt_PT.ISO-8859-1");
    if (charset.utf8()) GTEST_SKIP() << "no pt_PT.ISO-8859-1 locale here (the pseudo-terminal tests build one)";
    EXPECT_EQ(layout(charset,
                     "3\xf7"
                     "4\xe9"),
              "3/1 \xf7/1 4/1 \xe9/1");
    EXPECT_EQ(layout(charset, "\xc3\xb7\x85"), "\xc3/1 \xb7/1 \\x85/4!");  // UTF-8 is two characters here
}

}  // namespace
