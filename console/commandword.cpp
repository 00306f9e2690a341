/*
 * Finds a command word by stripping the line's outer blanks and comparing what is left with each
 * entry of a space-separated list.
 */
#include "console/commandword.h"

#include <algorithm>
#include <cctype>

namespace tvx {

std::size_t commandWordColumn(std::string_view line, const Language& language) {
    const std::size_t begin = line.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return 0;
    const std::string_view word = line.substr(begin, line.find_last_not_of(" \t") + 1 - begin);
    // Only the typed side is lowered, so the list must hold lower-case words: "Exit" matches
    // "exit", but an entry "Exit" would match nothing.
    const auto sameLetters = [word](std::string_view known) {
        return std::equal(word.begin(), word.end(), known.begin(), known.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
        });
    };
    for (std::string_view words = language.commandWords; !words.empty();) {
        const std::size_t space = words.find(' ');
        if (sameLetters(words.substr(0, space))) return begin + 1;  // the blanks before it are one byte each
        words.remove_prefix(space == std::string_view::npos ? words.size() : space + 1);
    }
    return 0;
}

}  // namespace tvx
