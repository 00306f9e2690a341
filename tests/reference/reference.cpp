/*
 * Evaluates an arithmetic line by literal passes over its text. evalArith hands the line to arith,
 * which has normArith write out the implied multiplication signs, labels the brackets and walks
 * the text to collect values and operators. A group without inner brackets goes to evalFlat, one
 * with them back to arith, and both end in reduceOps, which folds the lists into one number.
 * Strings and lists are changed in place, the caller's line included. Brackets that cannot be
 * paired give an empty result, which evalArith returns as NaN.
 */
#include "reference.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace ref {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

bool digit(char c) { return c >= '0' && c <= '9'; }
// strchr also finds the terminator, so without the first test '\0' would belong to every set.
bool in(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// ---- reduction, following the run-state table (0 forward, 2 unwinding, 1 done)

double toSingle(double x) { return static_cast<float>(x); }

// Flag 0 keeps the minus outside the power, so -2 ^ 2 gives -(2 ^ 2) = -4; flag 1 raises the base
// with its sign and gives 4. Operands and result are rounded to float, so 16777217 counts as
// 16777216.
double signedPow(double base, double exponent, int flag) {
    if (flag == 0) return -toSingle(std::pow(toSingle(-1.0 * base), toSingle(exponent)));
    if (flag == 1) return toSingle(std::pow(toSingle(base), toSingle(exponent)));
    return 0.0;
}

// Needs c + 1 entries in each list: op[c] becomes the "=" that stops the look-ahead at op[i + 1].
// Used-up entries turn into "+ 0" and are not removed, so the indexes stay valid through all three
// steps.
double reduceOps(std::vector<double>& v, std::vector<char>& op, std::vector<int>& sig, int c) {
    op[c] = '=';
    // Tells a "+" left by a power from one in the input: a product run continues across the first
    // and ends at the second.
    std::vector<bool> emptied(op.size(), false);
    auto flag = [&](int k) {
        // -1 means undecided. The sign is settled on first use; -0.0 is not below zero and gives
        // 1.
        if (sig[k] == -1) sig[k] = v[k] < 0 ? 0 : 1;
        return sig[k];
    };
    int state = 0, i = 0, first = -1, last = 0;
    double acc = 0;
    auto empty = [&](int k) {
        op[k] = '+';
        emptied[k] = true;
    };
    // A chain is raised from the right. For 2 ^ 3 ^ 2 the scan runs to the last "^", takes 3 ^ 2 =
    // 9 into acc, unwinds to 2 ^ 9 = 512, stores that at first and resumes behind last.
    for (;;) {
        if (state == 0) {
            if (i >= c) break;
            if (op[i] != '^') {
                ++i;
                first = -1;
                continue;
            }
            if (first < 0) first = i;
            if (op[i + 1] == '^') {
                last = ++i;
                continue;
            }
            if (i == first) {  // a single power
                v[i] = signedPow(v[i], v[i + 1], flag(i));
                v[i + 1] = 0;
                empty(i);
                ++i;
                first = -1;
                continue;
            }
            acc = signedPow(v[i], v[i + 1], flag(i));
            v[i + 1] = 0;
            v[i] = 0;
            empty(i);
            last = i--;
            state = 2;
        } else if (state == 2) {
            acc = signedPow(v[i], acc, flag(i));
            v[i] = 0;
            empty(i);
            --i;
            // The bound is tested first, because i is -1 after a chain that starts the list.
            if (i < first || op[i] != '^') {
                i = last;
                state = 1;
            }
        } else {
            v[first] = acc;
            i = last + 1;
            first = -1;
            state = 0;
        }
    }
    // Products: a run of "*" and "/" folds into its left operand; a chain's
    // emptied operators continue the run.
    int left = -1;
    for (int j = 0; j < c; ++j) {
        if (emptied[j]) continue;
        if (op[j] == '*' || op[j] == '/') {
            if (left < 0) {
                // A chain leaves its value at its first index, with zeros behind it. 2 ^ 3 * 2 is
                // now 8, 0, 2, and stepping back from 1 to 0 makes the product 8 * 2 and not 0 *
                // 2.
                left = j;
                while (left > 0 && emptied[left - 1]) --left;
            }
            v[left] = op[j] == '*' ? v[left] * v[j + 1] : v[left] / v[j + 1];
            v[j + 1] = 0;
            op[j] = '+';
        } else {
            left = -1;
        }
    }
    // "=" matches no branch, so the value after it is left out. The zeros of used-up entries still
    // count in one case: adding them turns -0.0 into 0.0.
    double r = v[0];
    for (int j = 0; j < c; ++j) {
        if (op[j] == '*') r *= v[j + 1];
        else if (op[j] == '/') r /= v[j + 1];
        else if (op[j] == '-') r -= v[j + 1];
        else if (op[j] == '+') r += v[j + 1];
    }
    return r;
}

// ---- flat scanning

double strtodDecimal(const std::string& s) {
    // strtod on the text, unless it starts with a form other than decimal
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // strtod alone would also accept "inf", "nan" and hexadecimal forms.
    const bool startsDecimal = i < s.size() && (digit(s[i]) || (s[i] == '.' && i + 1 < s.size() && digit(s[i + 1])));
    if (!startsDecimal) return 0.0;
    if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        return std::strtod(s.substr(0, i + 1).c_str(), nullptr);  // just the "0"
    }
    return std::strtod(s.c_str(), nullptr);
}

double convert(const std::string& operand, double prev) {
    // The suffix suits each form: "2" becomes "2.0", an empty operand becomes ".0" and so 0, and
    // in "2.5.0" strtod stops at the second point.
    std::string number2 = operand + ".0";
    double value;
    std::string key = operand;
    // A leading "_" is a minus: "_2" loses it here and gives 2 * -1. Before "e", "p" and "res" it
    // stays, because the prefix tests below look for it.
    if (operand[0] == '_' && operand[1] != 'e' && operand[1] != 'p' && operand.rfind("_res", 0) != 0) {
        number2.erase(0, 1);
        key.erase(0, 1);
        // A lone "_" has only ".0" left, which is cut to nothing and gives 0 * -1 = -0.0.
        if (!digit(number2[0])) number2 = number2.substr(0, number2.find('.'));
        value = strtodDecimal(number2) * -1.0;
    } else {
        value = strtodDecimal(number2);
    }
    auto starts = [&](const char* p) { return key.rfind(p, 0) == 0; };
    // Only the start is compared, and a match replaces the number read above.
    if (starts("pi")) value = kPi;
    else if (starts("_pi")) value = -1.0 * kPi;
    else if (starts("e")) value = kE;
    else if (starts("_e")) value = -1.0 * kE;
    else if (starts("res") || starts("[res")) value = prev;
    else if (starts("_res") || starts("[_res")) value = -1.0 * prev;
    return value;
}

// ---- normalisation

struct Copy {
    const std::string& t;
    // Positions outside the text give characters that no rule names, so the rules can look at
    // neighbours without checking bounds.
    char operator()(long i) const {
        if (i < 0) return '\x01';
        return static_cast<std::size_t>(i) < t.size() ? t[i] : '\0';
    }
};

bool passHolds(int pass, const Copy& t, long i) {
    switch (pass) {
        case 1: return t(i) == ')' && t(i + 1) == '(';
        case 2: {
            // The exceptions keep names whole: the "e" of "res" follows "r", and the "g" of "deg"
            // has "d" two places before it.
            const bool left = digit(t(i)) || (t(i) == 'i' && t(i + 1) != 'e') ||
                              (t(i) == 'e' && !in(t(i - 1), "rsi") && t(i + 2) != 't') || t(i) == ')';
            const bool right = t(i + 1) == '(' || (in(t(i + 1), "asctlperdqg") && t(i + 1) != 'g') ||
                               (t(i + 1) == 'g' && t(i - 1) != 'd');
            return left && right;
        }
        case 3: return digit(t(i)) && t(i - 1) == ')';
        case 4:
            return (digit(t(i + 1)) || t(i + 1) == 'p' || t(i + 1) == 'e') &&
                   ((t(i) == 'i' && t(i + 1) != 'e') || (t(i) == 'e' && t(i - 1) != 'i'));
        // The minus becomes a factor and stays outside a power: "_(2)^2" turns into "_1*(2)^2",
        // which is -1 * 4 = -4.
        case 5: return t(i) == '_' && (t(i + 1) == '(' || (t(i + 1) == 'r' && t(i + 2) == 'e' && t(i + 3) == 's'));
        case 6: return t(i - 2) == 'r' && t(i - 1) == 'e' && t(i) == 's' && t(i + 2) != '(' && !in(t(i + 1), "+-*/^)b");
        case 7:
            return (t(i) == 'e' || (t(i - 1) == 'p' && t(i) == 'i')) &&
                   ((t(i + 1) == 'p' && t(i + 2) == 'i') || t(i + 1) == 'e');
        default: return t(i + 1) == '_' && !in(t(i), "+-*/^(");
    }
}

// ---- nesting levels, literally: passes over the text

// Label for a ")" at p; empty when the passes would repeat for ever.
std::optional<int> closeLevel(const std::vector<int>& parent, std::size_t p, int& current) {
    int count = 0;
    for (std::size_t k = 0; k < p; ++k) {  // positions from p on are not labelled yet
        // Two entries with one label mean that group is closed already, so the search moves a
        // label down. In "((1)(2))" the last ")" finds 3 and 2 closed and takes 1.
        if (parent[k] == current) {
            if (++count == 2) {
                --current;
                count = 0;
            }
        }
    }
    while (count != 1) {
        // A later pass that ends with no count repeats itself unchanged for ever.
        count = 0;
        bool restarted = false;
        for (std::size_t k = 0; k < p; ++k) {
            if (parent[k] == current && ++count == 2) {
                --current;
                restarted = true;
                break;
            }
        }
        if (restarted) {
            count = 0;
            continue;
        }
        // A surplus ")" can end here. Plain characters carry 0, so in "23)" the two digits make
        // label 0 look closed, and nothing carries -1.
        if (count == 0) return std::nullopt;
    }
    return current;
}

std::optional<double> arith(std::string& text, double prev);

}  // namespace

void normArith(std::string& text) {
    text.resize(std::strlen(text.c_str()));
    for (std::size_t j = 0; j < text.size(); ++j) {
        char next = j + 1 < text.size() ? text[j + 1] : '\0';
        if (text[j] == 'x') text[j] = '*';
        if (text[j] == '[' || text[j] == '{') text[j] = '(';
        if (text[j] == ']' || text[j] == '}') text[j] = ')';
        // Otherwise the "-" would end an empty exponent, and 2^-3 would be 2^0 - 3 = -2 in place
        // of 0.125.
        if (text[j] == '^' && next == '-') text[j + 1] = '_';
        // Must happen before the passes, since pass 8 would split "1E_2" into "1E*_2".
        if (text[j] == 'E' && next == '_') text[j + 1] = '-';
        if ((text[j] == 'B' || text[j] == 'O' || text[j] == 'H') && next == '_') text[j + 1] = '-';
    }
    // The walk in arith stores an operand when it reaches the operator behind it, so the last one
    // needs an operator too: "5" becomes "5+(0)".
    text += "+(0)";
    for (int pass = 1; pass <= 8; ++pass) {
        std::string paTrig = text;
        for (long i = 0; static_cast<std::size_t>(i) < paTrig.size();) {
            if (!passHolds(pass, Copy{paTrig}, i)) {
                ++i;
                continue;
            }
            const long place = pass == 3 ? i : i + 1;
            text.insert(static_cast<std::size_t>(place), pass == 5 ? "1*" : "*");
            // The rules read the copy, so it must follow each insertion. The inserted text
            // separates the characters that matched, and the search starts over.
            paTrig = text;
            i = 0;
        }
    }
}

double evalFlat(std::string& text, double prev) {
    text.resize(std::strlen(text.c_str()));
    if (text.empty() || text.back() != '=') text += '=';
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[' || text[i] == ']') text.erase(i, 1);
    }
    std::vector<double> ampl;
    std::vector<char> amp;
    std::string number2;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Takes the minus of "1E-2" into the number before the operator test can see it. The
        // closing "=" guarantees a character after the pair, which is handled below.
        if (in(text[i], "EBOH") && text[i + 1] == '-') {
            number2 += text.substr(i, 2);
            i += 2;
        }
        if (!in(text[i], "*+-/^=")) {
            number2 += text[i];
            continue;
        }
        ampl.push_back(convert(number2, prev));
        amp.push_back(text[i]);
        number2.clear();
    }
    const int count = static_cast<int>(amp.size());
    // Gives reduceOps the entries it needs at index count.
    ampl.push_back(0);
    amp.push_back('\0');
    std::vector<int> sig(ampl.size(), -1);
    return reduceOps(ampl, amp, sig, count);
}

namespace {

std::optional<double> arith(std::string& text, double prev) {
    normArith(text);
    const std::size_t n = text.size();
    std::vector<int> parent(n, -999);  // not yet labelled
    int counter = 0, current = 0;
    for (std::size_t p = 0; p < n; ++p) {
        if (text[p] == '(') {
            // Each "(" gets a higher number than the group around it, which lets closeLevel search
            // downwards.
            parent[p] = current = ++counter;
        } else if (text[p] == ')') {
            const std::optional<int> level = closeLevel(parent, p, current);
            if (!level) return std::nullopt;
            parent[p] = *level;
        } else {
            parent[p] = 0;
        }
    }
    std::vector<double> triArith;
    std::vector<char> arTrig;
    std::vector<int> sig;
    bool afterGroup = false;
    std::size_t w = 0;
    while (w < n) {
        if (parent[w] >= 1) {
            std::size_t e = w + 1;
            while (e < n && parent[e] != parent[w]) ++e;
            if (e == n) return std::nullopt;
            std::string pas = text.substr(w + 1, e - w - 1);
            std::optional<double> v;
            if (pas.find('(') != std::string::npos || pas.find(')') != std::string::npos) {
                v = arith(pas, prev);
            } else {
                v = evalFlat(pas, prev);
            }
            if (!v) return std::nullopt;
            triArith.push_back(*v);
            // A group is raised with its sign: (_2)^2 gives 4, while the plain operand in _2^2 is
            // stored with -1 and gives -4.
            sig.push_back(1);
            if (e == n - 1) break;
            w = e + 1;
            afterGroup = true;
            continue;
        }
        const char c = text[w];
        auto at = [&](std::size_t k) { return k < n ? text[k] : '\0'; };
        // Such a name is stepped over up to its "(" and adds nothing to the lists, so sin(2)
        // enters as 2.
        const bool name = in(c, "qsctadlg") ||
                          (c == 'r' && ((at(w + 1) == 'a' && at(w + 2) == 'd') ||
                                        (at(w + 3) == 't' && at(w + 4) != 'g' && at(w + 4) != 'a'))) ||
                          (c == '_' && in(at(w + 1), "gsctaldr"));
        if (name) {
            std::size_t j = w;
            while (j < n && text[j] != '(') {
                // A "(" between two "b" does not end the name.
                if (text[j] == 'b') {
                    ++j;
                    while (j < n && text[j] != 'b') ++j;
                    if (j == n) return std::nullopt;
                }
                ++j;
            }
            if (j == n) return std::nullopt;
            w = j;
            continue;
        }
        std::size_t j = w;
        while (j < n && !(in(text[j], "+-*/^") && !(text[j] == '-' && j > w && in(text[j - 1], "EOBH")))) ++j;
        if (j == n) break;
        arTrig.push_back(text[j]);
        if (j > w) {
            std::string pas = text.substr(w, j - w);
            triArith.push_back(evalFlat(pas, prev));
            // After a group the left value is stored already. Otherwise a missing operand counts
            // as 0, so "-3" is taken as 0 - 3.
            sig.push_back(-1);
        } else if (!afterGroup) {
            triArith.push_back(0.0);
            sig.push_back(-1);
        }
        afterGroup = false;
        w = j + 1;
    }
    const int opCount = static_cast<int>(arTrig.size());
    // Makes sure that v[0] and a value right of the last operator exist, even if the walk stopped
    // early.
    while (triArith.size() < arTrig.size() + 2) {
        triArith.push_back(0.0);
        sig.push_back(-1);
    }
    arTrig.push_back('\0');
    return reduceOps(triArith, arTrig, sig, opCount);
}

}  // namespace

double evalArith(std::string& text, double prev) {
    // The caller cannot tell this NaN from a computed one such as 0/0.
    return arith(text, prev).value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace ref
