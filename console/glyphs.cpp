/*
 * Cuts a line's bytes into glyphs, each with its byte range, the text to show and its width in
 * columns. The constructor picks the locale that decides how bytes decode, and glyphs() puts it in
 * force through InLocale while it walks the line. What cannot be shown as it is becomes a visible
 * escape, so every input byte falls in the range of some glyph.
 */
#include "console/glyphs.h"

#include <langinfo.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "strings/printable.h"

namespace tvx {
namespace {

// The locale's functions (mbrtowc, wcwidth) read `locale` while this lives.
class InLocale {
public:
    // uselocale changes the calling thread only and returns what was in force, which the
    // destructor puts back; a null locale changes nothing.
    explicit InLocale(locale_t locale) : old_(locale != nullptr ? ::uselocale(locale) : nullptr) {}
    ~InLocale() {
        if (old_ != nullptr) ::uselocale(old_);
    }
    InLocale(const InLocale&) = delete;
    InLocale& operator=(const InLocale&) = delete;

private:
    locale_t old_;
};

Glyph escapedBytes(std::string_view bytes, std::size_t begin, std::size_t end) {
    Glyph g{begin, end, {}, 0, true};
    for (std::size_t i = begin; i < end; ++i) appendEscape(g.shown, static_cast<unsigned char>(bytes[i]));
    g.width = g.shown.size();
    return g;
}

Glyph escapedCode(std::size_t begin, std::size_t end, wchar_t code) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, code > 0xffff ? "\\U%08x" : "\\u%04x", static_cast<unsigned>(code));
    Glyph g{begin, end, std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0), 0, true};
    g.width = g.shown.size();
    return g;
}

bool isControl(wchar_t c) { return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0); }

}  // namespace

Charset Charset::fromEnvironment() { return Charset(""); }

Charset::Charset(const char* name) {
    locale_t named = ::newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
    const char* codeset = named != nullptr ? ::nl_langinfo_l(CODESET, named) : "ANSI_X3.4-1968";
    if (std::strcmp(codeset, "UTF-8") == 0) {
        locale_ = named;
        return;
    }
    if (std::strcmp(codeset, "ANSI_X3.4-1968") == 0) {  // the C locale's ASCII: no set named
        // The object owns one locale, so this one is freed before its UTF-8 replacement is stored.
        if (named != nullptr) ::freelocale(named);
        locale_ = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return;
    }
    utf8_ = false;
    locale_ = named;
}

Charset::~Charset() {
    if (locale_ != nullptr) ::freelocale(locale_);
}

std::vector<Glyph> Charset::glyphs(std::string_view bytes) const {
    std::vector<Glyph> out;
    out.reserve(bytes.size());
    const InLocale in(locale_);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x7f) {  // ASCII, the same in every set read here
            out.push_back({i, i + 1, std::string(1, static_cast<char>(byte)), 1, false});
            ++i;
            continue;
        }
        wchar_t code = 0;
        std::mbstate_t state{};
        // mbrtowc reports an invalid or cut-off sequence as a huge size_t, which the check against
        // the bytes left catches. A NUL would give length 0, so bytes below 0x80 skip the call and
        // count as one. The fresh state keeps a failed sequence from affecting the next.
        std::size_t length = byte < 0x80 ? 1 : std::mbrtowc(&code, bytes.data() + i, bytes.size() - i, &state);
        if (byte < 0x80) code = byte;
        // No character here (or one beyond Unicode, which UTF-8 never holds):
        // the byte alone, escaped.
        if (length == 0 || length > bytes.size() - i || (utf8_ && code > 0x10ffff)) {
            out.push_back(escapedBytes(bytes, i, i + 1));
            ++i;
            continue;
        }
        const std::size_t end = i + length;
        if (isControl(code)) {
            out.push_back(escapedBytes(bytes, i, end));
        } else if (const int width = ::wcwidth(code); width > 0) {
            out.push_back({i, end, std::string(bytes.substr(i, length)), static_cast<std::size_t>(width), false});
        } else if (width == 0 && !out.empty() && !out.back().escaped) {  // a combining mark
            // The mark joins the glyph before it without adding width: "e" and U+0301 in UTF-8
            // make one glyph of three bytes, one column wide.
            out.back().end = end;
            out.back().shown.append(bytes.substr(i, length));
        } else {
            // Reached by characters wcwidth calls unprintable (-1), and by zero-width ones at the
            // start or after an escape, where there is no plain glyph to join.
            out.push_back(escapedCode(i, end, code));
        }
        i = end;
    }
    return out;
}

}  // namespace tvx
