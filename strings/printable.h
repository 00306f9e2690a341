// Text from outside the program (a typed line, a file name, an argument) as it
// may be shown at a terminal: no byte of it can move the cursor, change the
// colours or reset the screen.
#pragma once

#include <string>
#include <string_view>

namespace tvx {

// `bytes` with every control byte (C0, DEL, and the C1 controls U+0080 to
// U+009F), and every byte that is not part of well-formed UTF-8, written as an
// escape: "\0", "\t", "\n", "\r", or "\x" and two lower-case hex digits. Every
// other character, UTF-8 letters and signs included, stays as it was.
std::string printable(std::string_view bytes);

// The escape of one byte, as printable() writes it, appended to `out`.
void appendEscape(std::string& out, unsigned char c);

}  // namespace tvx
