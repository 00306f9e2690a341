// Whether a line can read "res". The keyword is matched in texts that the
// evaluator derives from the line by inserting characters ("*", "1*", "_",
// "+(0)", "=") and by deleting some ("[" and "]" in evalFlat, a negative
// marker before its operand, the brackets around a group). An insertion
// between two letters parts them; only a deletion can join them. So "res"
// can be read only where the line holds "r", "e" and "s" in that order with
// nothing between them but characters that may go: brackets and "_". Blanks
// are let through as well, which costs nothing but a little caution.
#include <string_view>

#include "evaluator/evaluator.h"

namespace tvx {
namespace {

bool mayGo(char c) {
    switch (c) {
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
        case '_':
        case ' ':
        case '\t': return true;
        default: return false;
    }
}

}  // namespace

bool mayReadRes(std::string_view line) {
    for (std::size_t r = line.find('r'); r != std::string_view::npos; r = line.find('r', r + 1)) {
        std::size_t i = r + 1;
        for (const char letter : {'e', 's'}) {
            while (i < line.size() && mayGo(line[i])) ++i;
            if (i == line.size() || line[i] != letter) break;
            ++i;
            if (letter == 's') return true;
        }
    }
    return false;
}

}  // namespace tvx
