// Tolvanex expression evaluator: one line of text and the previous result in,
// one double out. No input is refused; a malformed line yields a not-a-number.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace tvx {

// Longest line the console accepts (the working text grows beyond it).
inline constexpr std::size_t kMaxLine = 1999;

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kE = 2.718281828459045;

// Sign-origin flags, one per value; only the flag of a power's base is read.
inline constexpr int kSignUnknown = -1;  // decided from the value when needed
inline constexpr int kSignOwn = 0;       // power of the magnitude, minus put back
inline constexpr int kSignWhole = 1;     // raised unchanged (a bracket group)

// Value list, operator list and flags that the reduction works on:
// operator i joins value i and value i + 1.
struct OpLists {
    std::span<double> values;
    std::span<char> ops;
    std::span<int> sig;
};

// Whole language. Rewrites `text` into its normalised form; `prev` is "res".
double evalArith(std::string& text, double prev);

// Bracket-free text. Appends the final "=" and drops square brackets in `text`.
double evalFlat(std::string& text, double prev);

// One notation: round brackets, explicit "*", "_" after "^", appended "+(0)".
void normArith(std::string& text);

// Powers, then products, then the left-to-right fold over operators 0..count-1.
// Writes the stop mark "=" at ops[count]; the lists need count + 1 entries.
double reduceOps(OpLists lists, std::size_t count);

// Single-precision power; the flag says whether a negative base keeps its sign.
double signedPow(double base, double exponent, int flag);

}  // namespace tvx
