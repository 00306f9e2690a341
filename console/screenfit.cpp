/*
 * Measures UTF-8 text in terminal columns and uses that to count rows and wrap lines. Both jobs
 * step through the text with nextCharacter, which decodes one character and looks up its width, so
 * they agree on what fits. A window width of 0 is taken as 1, which avoids a division by zero.
 */
#include "console/screenfit.h"

#ifndef _WIN32
#include <locale.h>
#include <clocale>
#include <cwchar>
#endif

#include "strings/utf8.h"

namespace tvx {
namespace {

char32_t codePoint(std::string_view s, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    if (length == 1) return byte(0);
    // The mask strips the length bits of the first byte: for C3 A9 it is 0x1f, leaving 3, and the
    // second byte adds 0x29, giving U+00E9.
    char32_t c = byte(0) & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3f);
    return c;
}

// The terminal's columns for one character, as the C library's Unicode tables
// give them (whatever the locale the program runs in: the text is UTF-8).
std::size_t characterWidth(char32_t c) {
    if (c < 0x80) return 1;
#ifdef _WIN32
    return 1;
#else
    // Made once and kept for the life of the program. uselocale switches the calling thread only,
    // and the previous locale is put back right after the lookup.
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 == nullptr) return 1;
    const locale_t previous = ::uselocale(utf8);
    const int width = ::wcwidth(static_cast<wchar_t>(c));
    ::uselocale(previous);
    return width < 0 ? 1 : static_cast<std::size_t>(width);
#endif
}

// The bytes and columns of the character at the start of `s` (not empty).
std::size_t nextCharacter(std::string_view s, std::size_t& width) {
    const std::size_t length = utf8Length(s);
    // A byte that starts no valid character still counts as one, so callers always move forward.
    if (length == 0) {
        width = 1;
        return 1;
    }
    width = characterWidth(codePoint(s, length));
    return length;
}

}  // namespace

std::size_t displayWidth(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t i = 0, width = 0; i < text.size(); columns += width) i += nextCharacter(text.substr(i), width);
    return columns;
}

std::size_t rowsTaken(std::string_view text, std::size_t columns) {
    if (columns == 0) columns = 1;
    std::size_t rows = 0;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::size_t width = displayWidth(text.substr(0, lf));
        // Rounds up: 141 columns in a window of 70 take 3 rows, and 140 take 2.
        rows += width == 0 ? 1 : (width + columns - 1) / columns;
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    }
    return rows;
}

std::vector<std::string> wrapWords(std::string_view line, std::size_t columns) {
    if (columns == 0) columns = 1;
    std::vector<std::string> rows;
    for (;;) {
        std::size_t used = 0, at = 0, cut = std::string_view::npos;
        while (at < line.size()) {
            // Noted before the width test, so a space just past the edge can still be the cut:
            // "abc def" in 3 columns gives "abc" and "def".
            if (line[at] == ' ') cut = at;
            std::size_t width = 0;
            const std::size_t length = nextCharacter(line.substr(at), width);
            // The first character is taken even if it is too wide, or the loop would never end.
            if (used + width > columns && at > 0) break;
            used += width;
            at += length;
        }
        if (at == line.size()) {
            rows.emplace_back(line);
            return rows;
        }
        // A cut at 0, from a leading space, would give an empty row.
        if (cut == std::string_view::npos || cut == 0) cut = at;  // no space to cut at: the row is full
        rows.emplace_back(line.substr(0, cut));
        line.remove_prefix(cut);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (line.empty()) return rows;
    }
}

}  // namespace tvx
