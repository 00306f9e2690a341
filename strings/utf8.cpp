/*
 * Measures UTF-8 characters and turns byte columns into character columns, remembering its place
 * in the line between calls.
 */
#include "strings/utf8.h"

namespace tvx {

std::size_t utf8Length(std::string_view s) {
    if (s.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0 a lower second byte would be an overlong form; after 0xed a higher one, a
        // surrogate.
        if (lead == 0xe0) low = 0xa0;
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;
    } else {
        return 0;
    }
    // The size is tested first, as byte(1) must not read past the end.
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(i) & 0xc0) != 0x80) return 0;
    }
    return length;
}

std::size_t CharacterColumns::of(std::size_t byteColumn) {
    const std::size_t offset = byteColumn == 0 ? 0 : byteColumn - 1;
    if (offset < bytes_) {  // asked out of order: count again from the start
        bytes_ = 0;
        characters_ = 0;
    }
    while (bytes_ < line_.size()) {
        const std::size_t length = utf8Length(line_.substr(bytes_));
        const std::size_t next = bytes_ + (length == 0 ? 1 : length);
        // Stops at the character holding the byte: in "é+", byte columns 1 and 2 give 1, and 3
        // gives 2.
        if (next > offset) break;
        bytes_ = next;
        ++characters_;
    }
    // Past the end, each further byte adds one: for "é+", 4 gives 3 and 5 gives 4.
    return characters_ + 1 + (bytes_ == line_.size() ? offset - bytes_ : 0);
}

}  // namespace tvx
