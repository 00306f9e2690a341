// A typed line as the terminal shows it, cut into the steps the cursor takes:
// each character with the combining marks that follow it, each byte that
// is no character of the terminal's character set. The bytes themselves are
// never changed; only what is shown for them is.
#pragma once

#include <locale.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tvx {

struct Glyph {
    std::size_t begin = 0, end = 0;  // its bytes in the line
    std::string shown;               // what the terminal is sent for them
    std::size_t width = 0;           // the columns that takes, at least 1
    // Shown as an escape (a control, or a byte that is no character): plain
    // ASCII characters, one column each, which the terminal may wrap
    // between rows; any other glyph moves to the next row whole.
    bool escaped = false;
};

class Charset {
public:
    // The character set of the locale the environment names for character
    // types (LC_ALL, LC_CTYPE, LANG). A locale that names none (C, POSIX),
    // or one that the system lacks, is read as UTF-8, which is what
    // terminals send today.
    static Charset fromEnvironment();
    // `name` as setlocale takes it: "" for the environment's, "C", "pt_PT.UTF-8".
    explicit Charset(const char* name);
    ~Charset();
    Charset(const Charset&) = delete;
    Charset& operator=(const Charset&) = delete;

    // Whether characters are read as UTF-8 (else by the locale's own set).
    bool utf8() const { return utf8_; }

    // The glyphs of `bytes`, in order, covering every byte. A control (C0,
    // DEL, C1) and a byte that is no character are shown escaped as notes
    // show them ("\0", "\t", "\xff"); a character the terminal cannot draw
    // (no width, or a combining mark with nothing before it to combine with)
    // is shown as "\u" and its code in hex; every other character as it is,
    // in as many columns as the locale gives it (two for a wide one), and a
    // combining mark joins the glyph before it.
    std::vector<Glyph> glyphs(std::string_view bytes) const;

private:
    locale_t locale_ = nullptr;  // for widths, and to decode a set that is not UTF-8
    bool utf8_ = true;
};

}  // namespace tvx
