// Lines in the usual notation are evaluated in one pass over the text as typed,
// with the result the general way gives: numbers, + - * / ^ x, all brackets,
// "_", pi, e, res, products written side by side, names before a group
// whatever their letters, and text and blanks that no rule reads. Lines whose
// reading depends on the finer rules take the general way.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "evaluator/reduceops.h"

namespace tvx {

// The nesting frame of a group, or of the line, that has read an operator or
// a group's value first. Groups opened directly inside one another that have
// read nothing yet, as in "(((", and a group that reads one value and closes,
// as in "(2)", are only counted: deep nesting keeps no storage for them.
struct OnePassFrame {
    OnePassFrame(Reducer::Bases& bases, bool brackets, std::size_t waiting)
        : reducer(bases), holdsBrackets(brackets), waitFrom(waiting) {}
    Reducer reducer;
    bool holdsBrackets;
    std::size_t untouchedInside = 0;  // frames inside this one only counted; the last is current
    // Where its values that wait for a later operator begin in the
    // reading's list of them, which they end while it is the innermost frame.
    std::size_t waitFrom;
    std::size_t waitHead = 0;  // the one that has waited longest, from waitFrom
};

// The most values that wait at once for a later operator in a line that
// the one pass reads: blanks after a group are a value of their own.
inline constexpr std::size_t kOnePassMostWaiting = 64;

// The longest text that the one pass copies onto the stack to read; a
// longer one it copies to the heap.
inline constexpr std::size_t kOnePassOnStack = 256;

// What the one pass keeps from line to line (onePassStorage, onepass.cpp).
struct OnePassStorage {
    std::vector<OnePassFrame> frames;
    Reducer::Bases bases;
};

// A reading's value, or none (`read` false) where the one pass leaves the
// text to the general way. A plain pair, which the compiler returns in
// registers: a std::optional goes through memory at every return.
struct OnePassValue {
    constexpr OnePassValue(std::nullopt_t) : value(0.0), read(false) {}
    constexpr OnePassValue(double v) : value(v), read(true) {}
    double value;
    bool read;
};

// The value of a line as evalArith gives it, where the one pass reads it.
OnePassValue onePassValue(std::string_view line, double prev);

// The same for a text as evalFlat evaluates it: numbers, pi, e, res, "_" and
// the five operators, nothing side by side.
OnePassValue onePassFlatValue(std::string_view text, double prev);

// Both as an optional, empty for a text left to the general way.
inline std::optional<double> evalOnePass(std::string_view line, double prev) {
    const OnePassValue v = onePassValue(line, prev);
    return v.read ? std::optional(v.value) : std::nullopt;
}
inline std::optional<double> evalOnePassFlat(std::string_view text, double prev) {
    const OnePassValue v = onePassFlatValue(text, prev);
    return v.read ? std::optional(v.value) : std::nullopt;
}

}  // namespace tvx
