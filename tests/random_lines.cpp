/*
 * Builds random calculator lines out of small tables of text pieces. randomNest writes one
 * bracketed group and calls itself for the inner ones, while usualLine appends brackets, operands
 * and operators in a single loop and counts the groups it still has to close. Both draw from the
 * caller's engine and move it on, so a line can be repeated only from the same engine state. No
 * length limit is applied here.
 */
#include "tests/random_lines.h"

#include <iterator>

namespace tvxtest {

std::string randomNest(std::mt19937& rng, int depth) {
    static const char* const tokens[] = {"1",   "2.5", "pi", "e", "res", "_", "+", "-",  "*",  "/", "^",  "x", "1E-2",
                                         "sin", "rad", "lb", "b", "g",   " ", "3", "+1", "*2", "s", "es", "i"};
    static const char* const opens[] = {"(", "[", "{", "_(", "sin(", "2(", "pie(", "e("};
    static const char* const closes[] = {")", "]", "}", ")e", ")2", ")(1)", ")res", ")pi"};
    std::uniform_int_distribution<int> pick(0, 99);
    // Opening and closing pieces are drawn apart, so "[" may end with ")". The counts still
    // balance, since ")(1)" also closes just one bracket more than it opens.
    std::string text = opens[static_cast<std::size_t>(pick(rng)) % std::size(opens)];
    const int parts = pick(rng) % 24;
    for (int k = 0; k < parts; ++k) {
        // At depth 5 nothing is drawn and no group is added, which ends the recursion.
        if (depth < 5 && pick(rng) < 18) text += randomNest(rng, depth + 1);
        else text += tokens[static_cast<std::size_t>(pick(rng)) % std::size(tokens)];
    }
    return text + closes[static_cast<std::size_t>(pick(rng)) % std::size(closes)];
}

std::string usualLine(std::mt19937& rng) {
    static const char* const operands[] = {"2",
                                           "0",
                                           "12.5",
                                           "3.25",
                                           "1E3",
                                           "1E-2",
                                           "7E-320",
                                           "9E400",
                                           "pi",
                                           "e",
                                           "res",
                                           "_2",
                                           "_0",
                                           "_pi",
                                           "_e",
                                           "_res",
                                           "0.1",
                                           "16777217",
                                           "1234567890123456789"};
    static const char* const operators[] = {"+", "-", "*", "/", "^", "x", "^-", "*-", "--"};
    static const char* const opens[] = {"(", "[", "{", "_(", "sin(", "rad(", "deg(", "sqrt(", "ln(", "atan("};
    static const char* const closes[] = {")", "]", "}"};
    static const char* const rare[] = {" ",  "t",   "E",  ".",     "b",      "(",    ")",  "e(t",
                                       "_",  "2 ",  " 3", "pie",   "rese",   "12,5", "\t", ".5",
                                       "3.", "1E+", "=",  "sind(", "pie(2)", "sd(",  "1E", ","};
    std::uniform_int_distribution<int> pick(0, 99);
    // Takes the list by reference, because std::size needs the array and not a pointer.
    auto any = [&](const auto& list) { return list[static_cast<std::size_t>(pick(rng)) % std::size(list)]; };
    std::string line;
    int depth = 0;
    for (int parts = 1 + pick(rng) % 12; parts > 0; --parts) {
        const int roll = pick(rng);
        if (roll < 20) {
            line += any(opens);
            ++depth;
            // No operator may follow the bracket here; if this was the last part, the group stays
            // empty.
            continue;
        }
        // Brackets inside a rare piece are not counted in depth, so such a line can end
        // unbalanced.
        line += roll < 23 ? any(rare) : any(operands);
        if (depth > 0 && pick(rng) < 30) {
            line += any(closes);
            --depth;
        }
        if (pick(rng) < 70) line += any(operators);  // otherwise side by side
    }
    // About one line in ten keeps its groups open.
    if (pick(rng) < 90) line += std::string(static_cast<std::size_t>(depth), ')');
    return line;
}

}  // namespace tvxtest
