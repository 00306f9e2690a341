// Lines that leave the usual notation by one character, each beside its plain
// twin (the same line without the quirk), short and long; shared by the
// benchmarks and the instruction counter.
#pragma once

#include <string>
#include <vector>

namespace tvx::bench {

// A text of about `length` characters: `unit` repeated, then `tail`.
inline std::string repeated(const std::string& unit, std::size_t length, const std::string& tail = "") {
    std::string text;
    while (text.size() + unit.size() + tail.size() <= length) text += unit;
    return text + tail;
}

// `inner` inside as many brackets `open` ... ")" as `length` characters hold.
inline std::string nested(const std::string& open, const std::string& inner, std::size_t length) {
    const std::size_t depth = (length - inner.size()) / (open.size() + 1);
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    return text + inner + std::string(depth, ')');
}

struct PairLine {
    std::string name;  // quirk/short|long/plain|quirky
    std::string line;
};

// Every pair: the short forms are 30-100 characters; the long ones put the
// same line after about 1,500 characters of plain terms, so that the quirk
// stands at the end. Last, 1,000 characters of nesting with and without a
// final "=".
inline std::vector<PairLine> pairLines() {
    struct Pair {
        const char* name;
        const char* plain;
        const char* quirky;
    };
    static const Pair kPairs[] = {
        {"final_equals", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4="},
        {"comma", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4", "((1.25E3-17)*12,5+[8/3]^2)/(2pi-e)+res*_4"},
        {"tab", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4", "((1.25E3-17)*12.5\t+[8/3]^2)/(2pi-e)+res*_4"},
        {"leading_point", "((1.25E3-17)*0.5+[8/3]^2)/(2pi-e)+res*_4", "((1.25E3-17)*.5+[8/3]^2)/(2pi-e)+res*_4"},
        {"trailing_point", "((1.25E3-17)*12+[8/3]^2)/(2pi-e)+res*_4", "((1.25E3-17)*12.+[8/3]^2)/(2pi-e)+res*_4"},
        {"exponent_plus", "((1E5-17)*12.5+[8/3]^2)/(2pi-e)+res*_4", "((1E+5-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        {"unbalanced_open", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4", "(((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        {"unknown_name", "sinh(30)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "sind(30)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        // Names of any letters: a name the walk passes over, "x" or digits in it,
        // one whose "b" stretch never ends, and letters where no name starts.
        {"name_exp", "sin(1)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "exp(1)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        {"name_abs", "sin(2)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "abs(2)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        {"name_foo", "sin(3)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "foo(3)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        {"name_floor", "sinh(2.5)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "floor(2.5)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        {"name_max", "sin(1,2)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "max(1,2)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        {"name_with_x", "sin(2)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "six(2)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        {"name_with_digits", "log(100)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "log10(100)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        {"name_marked", "2^sin(3)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "2^-sin(3)*((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4"},
        // Text after a number that its operand text holds, and blanks before
        // what is no number.
        {"letters_after_number", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "((1.25E3-17)*12.5kg+[8/3]^2)/(2pi-e)+res*_4"},
        {"text_after_last_number", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4+1+2",
         "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4+1+2 abc"},
        {"number_blank_group", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4+2(3)",
         "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4+2 (3)"},
        {"blank_before_pi", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4+pi",
         "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4+ pi"},
        {"blank_before_marker", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res* _4"},
        {"pie_group", "((1.25E3-17)*pi*e(2)+[8/3]^2)/(2pi-e)+res*_4", "((1.25E3-17)*pie(2)+[8/3]^2)/(2pi-e)+res*_4"},
        {"trailing_blank", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4 "},
        {"trailing_tab", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4\t"},
        {"blank_before_close", "((1.25E3-17)*12.5+([8/3]^2))/(2pi-e)+res*_4",
         "((1.25E3-17)*12.5+([8/3]^2) )/(2pi-e)+res*_4"},
        {"blank_after_group", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "((1.25E3-17) *12.5+[8/3] ^2) /(2pi-e) +res*_4"},
        {"blank_before_group", "((1.25E3-17)*12.5+[8/3]^2)/(2pi-e)+res*_4",
         "((1.25E3-17)*12.5+ [8/3]^2)/(2pi-e)+res*_4"},
    };
    // Lines typed with blanks throughout, beside the same lines without
    // them; the long forms repeat the whole line, blanks and all.
    static const Pair kSpaced[] = {
        {"spaces_around_operators", "12.5+7*3-4/2+1.25E3*4-2^2/8", "12.5 + 7 * 3 - 4 / 2 + 1.25E3 * 4 - 2 ^ 2 / 8"},
        {"space_after_operators", "12.5+7*3-4/2+1.25E3*4-2^2/8", "12.5+ 7* 3- 4/ 2+ 1.25E3* 4- 2^ 2/ 8"},
        {"leading_blank", "12.5+7*3-4/2+1.25E3*4-2^2/8", " 12.5+7*3-4/2+1.25E3*4-2^2/8"},
        {"spaces_with_groups", "(12.5+7)*3-(4/2+1.25E3)*4-2^(2/8)",
         "(12.5 + 7) * 3 - (4 / 2 + 1.25E3) * 4 - 2 ^ (2 / 8)"},
        {"tabs_around_operators", "12.5+7*3-4/2+1.25E3*4-2^2/8", "12.5\t+\t7*3\t-\t4/2+1.25E3*4-2^2/8"},
        // "res * 2" is res * 0 * 2: pass 6 multiplies the blank after "res",
        // and " res" is an operand text, 0. Its plain twin is another line.
        {"spaces_with_res", "res*2+12.5-res/4+7*res", "res * 2 + 12.5 - res / 4 + 7 * res"},
    };
    const auto longForm = [](const std::string& last) {
        return repeated("(1.25E3-17)*12.5+[8/3]^2/(2pi-e)-res*_4+", 1500 - last.size()) + last;
    };
    std::vector<PairLine> lines;
    for (const Pair& p : kPairs) {
        for (const bool isLong : {false, true}) {
            const std::string length = isLong ? "/long/" : "/short/";
            lines.push_back({p.name + length + "plain", isLong ? longForm(p.plain) : p.plain});
            lines.push_back({p.name + length + "quirky", isLong ? longForm(p.quirky) : p.quirky});
        }
    }
    for (const Pair& p : kSpaced) {
        const std::size_t times = 1500 / (std::string(p.quirky).size() + 1);
        const auto repeatedLine = [times](const std::string& line) {
            std::string text = line;
            for (std::size_t k = 1; k < times; ++k) text += "+" + line;
            return text;
        };
        for (const bool isLong : {false, true}) {
            const std::string length = isLong ? "/long/" : "/short/";
            lines.push_back({p.name + length + "plain", isLong ? repeatedLine(p.plain) : p.plain});
            lines.push_back({p.name + length + "quirky", isLong ? repeatedLine(p.quirky) : p.quirky});
        }
    }
    const std::string deep = nested("(", "7", 1001);
    lines.push_back({"nesting_final_equals/long/plain", deep});
    lines.push_back({"nesting_final_equals/long/quirky", deep + "="});
    return lines;
}

}  // namespace tvx::bench
