/*
 * Rewrites bytes so that a terminal shows them instead of obeying them. printable copies plain
 * ASCII and well-formed UTF-8, and sends the rest through appendEscape one byte at a time.
 */
#include "strings/printable.h"

#include <algorithm>

#include "strings/utf8.h"

namespace tvx {
namespace {

bool isPlainAscii(unsigned char c) { return c >= 0x20 && c < 0x7f; }

}  // namespace

void appendEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '\0': out += "\\0"; return;
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        default: {
            static constexpr char kHex[] = "0123456789abcdef";
            // Two hex digits from the high and low halves: 0x1b gives "\x1b". The array has no
            // NUL, so its size is passed to append.
            const char escape[] = {'\\', 'x', kHex[c >> 4], kHex[c & 0xf]};
            out.append(escape, sizeof escape);
        }
    }
}

std::string printable(std::string_view bytes) {
    const auto plain = [](char c) { return isPlainAscii(static_cast<unsigned char>(c)); };
    if (std::all_of(bytes.begin(), bytes.end(), plain)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (isPlainAscii(c)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // ASCII here is a control byte; utf8Length would give it 1 and it would be copied as it
        // is.
        const std::size_t length = c < 0x80 ? 0 : utf8Length(bytes.substr(i));
        // U+0080 to U+009F, C2 80 to C2 9F, are controls to some terminals.
        const bool c1Control = length == 2 && c == 0xc2 && static_cast<unsigned char>(bytes[i + 1]) <= 0x9f;
        if (length == 0 || c1Control) {
            appendEscape(out, c);
            // Only one byte is passed, so a good character right after a broken one survives.
            ++i;
            // U+0085 comes out as "\xc2\x85".
            if (c1Control) appendEscape(out, static_cast<unsigned char>(bytes[i++]));
            continue;
        }
        out.append(bytes.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace tvx
