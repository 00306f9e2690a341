// What a note or a message may show of outside text: every control byte and
// every byte of broken UTF-8 escaped, the rest as it came.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "strings/printable.h"

namespace {

TEST(Printable, EveryControlByteIsEscaped) {
    for (int c = 0; c < 0x20; ++c) {
        const std::string byte(1, static_cast<char>(c));
        std::string expected;
        switch (c) {
            case 0: expected = "\\0"; break;
            case '\t': expected = "\\t"; break;
            case '\n': expected = "\\n"; break;
            case '\r': expected = "\\r"; break;
            default: {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                expected = hex;
            }
        }
        EXPECT_EQ(tvx::printable("5" + byte + "c"), "5" + expected + "c") << "byte " << c;
    }
    EXPECT_EQ(tvx::printable("\x7f"), "\\x7f");
}

TEST(Printable, PrintableTextStaysAsTyped) {
    std::string ascii;
    for (int c = 0x20; c < 0x7f; ++c) ascii += static_cast<char>(c);
    EXPECT_EQ(tvx::printable(ascii), ascii);
    EXPECT_EQ(tvx::printable(""), "");
}

struct Case {
    std::string in;
    std::string shown;
};

TEST(Printable, Utf8) {
    const Case cases[] = {
        // Well-formed: as typed, one to four bytes, the edges of each range.
        {"3,5\xc3\xa9", "3,5\xc3\xa9"},            // é
        {"\xc2\xa0", "\xc2\xa0"},                  // U+00A0, the first after the C1 controls
        {"\xdf\xbf", "\xdf\xbf"},                  // U+07FF, the last of two bytes
        {"\xe2\x82\xac", "\xe2\x82\xac"},          // €
        {"\xe0\xa0\x80", "\xe0\xa0\x80"},          // U+0800, the smallest of three bytes
        {"\xed\x9f\xbf", "\xed\x9f\xbf"},          // U+D7FF, just below the surrogates
        {"\xef\xbf\xbd", "\xef\xbf\xbd"},          // U+FFFD
        {"\xf0\x90\x80\x80", "\xf0\x90\x80\x80"},  // U+10000
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},  // an emoji
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},  // U+10FFFF, the last
        // The C1 controls: well-formed, but commands to some terminals.
        {"\xc2\x80", "\\xc2\\x80"},
        {"\xc2\x9b"
         "0m",
         "\\xc2\\x9b"
         "0m"},  // U+009B, a one-character CSI
        {"\xc2\x9f", "\\xc2\\x9f"},
        // Broken: each byte that no well-formed character holds, escaped alone.
        {"\x80", "\\x80"},  // a lone continuation byte
        {"\xbf"
         "5",
         "\\xbf"
         "5"},
        {"\xc0\xaf", "\\xc0\\xaf"},  // an overlong "/"
        {"\xc1\xbf", "\\xc1\\xbf"},
        {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},           // overlong, three bytes
        {"\xf0\x80\x80\xaf", "\\xf0\\x80\\x80\\xaf"},  // overlong, four bytes
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80"},
        {"\xff"
         "\xfe",
         "\\xff\\xfe"},
        {"\xe2\x82", "\\xe2\\x82"},  // cut short at the end
        {"\xe2\x82"
         "5",
         "\\xe2\\x82"
         "5"},  // cut short by an ASCII byte
        {"\xc3"
         "\xc3\xa9",
         "\\xc3"
         "\xc3\xa9"},  // a lead byte, then a whole character
        {"\x1b"
         "c",
         "\\x1b"
         "c"},  // ESC c, a terminal reset
        {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
    };
    for (const Case& c : cases) EXPECT_EQ(tvx::printable(c.in), c.shown) << c.shown;
}

}  // namespace
