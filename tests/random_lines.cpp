#include "tests/random_lines.h"

#include <iterator>

namespace tvxtest {

std::string randomNest(std::mt19937& rng, int depth) {
    static const char* const tokens[] = {"1", "2.5", "pi", "e", "res", "_", "+", "-", "*", "/", "^", "x", "1E-2",
                                         "sin", "rad", "lb", "b", "g", " ", "3", "+1", "*2", "s", "es", "i"};
    static const char* const opens[] = {"(", "[", "{", "_(", "sin(", "2(", "pie(", "e("};
    static const char* const closes[] = {")", "]", "}", ")e", ")2", ")(1)", ")res", ")pi"};
    std::uniform_int_distribution<int> pick(0, 99);
    std::string text = opens[static_cast<std::size_t>(pick(rng)) % std::size(opens)];
    const int parts = pick(rng) % 24;
    for (int k = 0; k < parts; ++k) {
        if (depth < 5 && pick(rng) < 18) text += randomNest(rng, depth + 1);
        else text += tokens[static_cast<std::size_t>(pick(rng)) % std::size(tokens)];
    }
    return text + closes[static_cast<std::size_t>(pick(rng)) % std::size(closes)];
}

}  // namespace tvxtest
