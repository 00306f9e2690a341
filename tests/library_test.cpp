// The C interface as a host program calls it: the programs' values, rewritten
// texts, notes and numbers, texts written as snprintf writes them, and what
// it does with bad input.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <tolvanex/tolvanex.h>
#include <tolvanex/tolvanex.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "evaluator/evaluator.h"
#include "process.h"
#include "random_lines.h"
#include "sanitized.h"

namespace {

// Compares bits, so 0.0 and -0.0 count as different and equal infinities as the same. NaNs are let
// through as a pair, because their sign and payload bits may differ without meaning anything.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// Calls tvx_rewrite twice, as a host would: first with no buffer to learn the length, then with
// room for exactly that text and its NUL. The two lengths must agree. The NUL is dropped at the
// end so that the result compares equal to a plain string.
std::string rewritten(const std::string& line, double prev, unsigned flags, double* value) {
    const std::size_t length = tvx_rewrite(line.data(), line.size(), prev, flags, value, nullptr, 0);
    std::string text(length + 1, '\0');
    EXPECT_EQ(tvx_rewrite(line.data(), line.size(), prev, flags, value, text.data(), text.size()), length);
    text.pop_back();
    return text;
}

// Hand-picked lines for the special cases, then 300 random ones, in turn nested and of the usual
// kind. The fixed seed makes a failure repeatable.
std::vector<std::string> someLines() {
    std::vector<std::string> lines = {"",     "2x3",    "[1+2]{3}", "_2^2",   "2^-3",          "sin(30)", "10^38",
                                      "1/0",  "f(2+)3", "3,5+1",    "1.5e3",  "((2)",          "1E999",   "res*2",
                                      "2+3)", "lb(2",   "1E-400*2", "result", "2(1+2)^2-res/4"};
    std::mt19937 rng(11);
    for (int n = 0; n < 300; ++n) lines.push_back(n % 2 ? tvxtest::usualLine(rng) : tvxtest::randomNest(rng));
    return lines;
}

// Checks the C functions against the evaluator's C++ functions, for both the bracketed and the
// flat reading. The previous result is 0 and then 6, so that lines with "res" are tried with a
// value that makes a difference.
TEST(Library, ValuesAndTextsAreTheEvaluators) {
    for (const std::string& line : someLines()) {
        for (const double prev : {0.0, 6.0}) {
            EXPECT_TRUE(same(tvx_eval(line.data(), line.size(), prev), tvx::evalLine(line, prev))) << line;
            std::string text = line, flat = line;
            // The line goes in as a temporary copy because the same string receives the rewritten
            // text. The flat call below does likewise.
            const double value = tvx::evalArith(std::string(text), prev, text);
            double given = 0;
            EXPECT_EQ(rewritten(line, prev, 0, &given), text) << line;
            EXPECT_TRUE(same(given, value)) << line;
            const double flatValue = tvx::evalFlat(std::string(flat), prev, flat);
            EXPECT_TRUE(same(tvx_eval_flat(line.data(), line.size(), prev), flatValue)) << line;
            EXPECT_EQ(rewritten(line, prev, TVX_FLAT, &given), flat) << line;
            EXPECT_TRUE(same(given, flatValue)) << line;
        }
    }
}

// The return value is the full length, 9, whatever the capacity. Capacity 5 leaves "2*(3" and a
// NUL, 9 loses just the last character, and 10 is the first that holds everything.
TEST(Library, TextsAreWrittenAsSnprintfWritesThem) {
    const std::string line = "2(3)";  // rewritten "2*(3)+(0)", 9 bytes
    char text[32];
    for (const std::size_t capacity :
         {std::size_t{1}, std::size_t{5}, std::size_t{9}, std::size_t{10}, std::size_t{16}}) {
        // Filling the buffer with 'x' first makes a write at or after the capacity visible.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(tvx_rewrite(line.data(), line.size(), 0, 0, nullptr, text, capacity), 9u);
        EXPECT_EQ(std::string(text), std::string("2*(3)+(0)").substr(0, capacity - 1)) << capacity;
        EXPECT_EQ(text[capacity], 'x') << capacity;  // nothing beyond capacity
    }
    // With capacity 0 there is no room even for the NUL, so the first byte must stay as it was.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(tvx_rewrite(line.data(), line.size(), 0, 0, nullptr, text, 0), 9u);
    EXPECT_EQ(text[0], 'x');
    // "16.5" needs 4 characters; in 3 bytes two of them and the NUL fit.
    EXPECT_EQ(tvx_format(16.5, TVX_FORMAT_CONSOLE, text, 3), 4u);
    EXPECT_STREQ(text, "16");
}

// A copy of what a callback was given, with the sentence in both languages, so that notes can be
// compared after the call that told them has returned.
struct Seen {
    int kind;
    // Counted from 1: in "1+3,5" the operand "3,5" stands at column 3.
    std::size_t column;
    std::string text;
    // How many bytes at the start of the text were read as the number: 1 for "3,5", which is read
    // as 3.
    std::size_t readLength;
    // The number the evaluator went on with, such as 3 for "3,5" or 30 for the "sin" of "sin(30)".
    double value;
    std::string english, portuguese;
};

// Runs tvx_notes and collects its notes in order. The callback captures nothing, so that it
// converts to a C function pointer, and the vector reaches it through the context pointer.
std::vector<Seen> notesOf(const std::string& line, double prev = 0, unsigned flags = 0) {
    std::vector<Seen> seen;
    const auto take = [](void* context, const tvx_note* n) {
        char en[512], pt[512];
        tvx_describe(n, TVX_ENGLISH, en, sizeof en);
        tvx_describe(n, TVX_PORTUGUESE, pt, sizeof pt);
        // The text length leaves out the NUL that follows the text, so a host may use the text as
        // a C string or with its length.
        EXPECT_EQ(n->text[n->text_length], '\0');
        static_cast<std::vector<Seen>*>(context)->push_back(
            {n->kind, n->column, std::string(n->text, n->text_length), n->read_length, n->value, en, pt});
    };
    const double value = tvx_notes(line.data(), line.size(), prev, flags, take, &seen);
    // Asking for notes must not change the value. tvx_eval reads the line the bracketed way, so
    // the comparison says nothing once flags are set.
    EXPECT_TRUE(same(value, tvx_eval(line.data(), line.size(), prev)) || flags != 0) << line;
    return seen;
}

// One line with the kind and column expected of its first note; further notes of the same line are
// not looked at.
struct KindCase {
    // A std::string and not a C string, because the case for a NUL byte needs one in the middle of
    // its line: "2+3", NUL, "4", 5 bytes in all.
    std::string line;
    int kind;
    std::size_t column;
};
// A line for each kind of note, with the column of its first note.
const KindCase kKinds[] = {
    {"1+hello", TVX_NOTE_NOT_A_NUMBER, 3},
    {"1.5e3", TVX_NOTE_CONSTANT_E, 4},
    {"((2)", TVX_NOTE_NO_PARTNER, 1},
    {"2+3)", TVX_NOTE_NEVER_RESOLVED, 4},
    {"lb(2", TVX_NOTE_NAME_NEVER_ENDS, 1},
    {"2*1E999", TVX_NOTE_TOO_LARGE, 3},
    {"1E-400*2", TVX_NOTE_TOO_SMALL, 1},
    {"ac", TVX_NOTE_NAME_WITHOUT_BRACKET, 1},
    {"*2", TVX_NOTE_EMPTY_OPERAND, 1},
    {"2*", TVX_NOTE_NO_LAST_OPERAND, 2},
    {"2=3+1", TVX_NOTE_IGNORED_AFTER_EQUALS, 3},
    {std::string("2+3\0"
                 "4",
                 5),
     TVX_NOTE_NUL_ENDS_LINE, 4},
    {"2^200", TVX_NOTE_POWER_TOO_LARGE, 1},
    {"2^-200", TVX_NOTE_POWER_TOO_SMALL, 1},
};

// Checks the fields of a note in detail for the two kinds that kKinds leaves out, then the kind
// and column for the others.
TEST(Library, NotesAsData) {
    const std::vector<Seen> partly = notesOf("1+3,5");
    ASSERT_EQ(partly.size(), 1u);
    EXPECT_EQ(partly[0].kind, TVX_NOTE_PARTLY_READ);
    EXPECT_EQ(partly[0].column, 3u);
    EXPECT_EQ(partly[0].text, "3,5");
    EXPECT_EQ(partly[0].readLength, 1u);
    EXPECT_EQ(partly[0].value, 3);
    EXPECT_EQ(partly[0].english, "'3,5' read as 3; ',5' ignored");
    EXPECT_EQ(partly[0].portuguese, "'3,5' lido como 3; ',5' ignorado");

    const std::vector<Seen> name = notesOf("2+sin(30)");
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0].kind, TVX_NOTE_NAME_PASSED_OVER);
    EXPECT_EQ(name[0].column, 3u);
    EXPECT_EQ(name[0].text, "sin");
    // "sin" is passed over and the bracket's value, 30, stands in its place.
    EXPECT_EQ(name[0].value, 30);

    for (const KindCase& c : kKinds) {
        const std::vector<Seen> seen = notesOf(c.line);
        // Stops the test before seen[0] is read from an empty list.
        ASSERT_FALSE(seen.empty()) << c.line;
        EXPECT_EQ(seen[0].kind, c.kind) << c.line;
        EXPECT_EQ(seen[0].column, c.column) << c.line;
    }
    EXPECT_TRUE(notesOf("2(1+2)^2-res/4").empty());
    // With at(0) a missing note throws and fails the test, where [0] would read past the end. The
    // column is the same in the flat reading.
    EXPECT_EQ(notesOf("2+3,5", 0, TVX_FLAT).at(0).column, 3u);
}

// A callback may evaluate lines of its own on the same thread, deep ones
// among them: the outer call's notes, texts and value stay its own, and each
// inner call gives what it gives on its own.
TEST(Library, ACallbackMayEvaluate) {
    // Forty levels of brackets around an operand that is read in part, and a second such operand
    // after them, so notes fall due both deep inside the line and after it.
    const std::string deep = "s" + std::string(40, '(') + "1+3,5" + std::string(40, ')') + "x2,5";
    // What a line gives when no other call is in progress: the yardstick for the same line
    // evaluated inside a callback.
    struct Inner {
        std::string line;
        double value;
        std::string text;
        std::vector<Seen> notes;
    };
    const auto alone = [](const std::string& line) {
        double value = 0;
        const std::string text = rewritten(line, 0, 0, &value);
        return Inner{line, value, text, notesOf(line)};
    };
    // Worked out before any nested call takes place, so interference cannot spoil the expected
    // values. The callback picks from these with calls++ % 3, so that 3 must follow the number of
    // lines here.
    const Inner expected[] = {alone(deep), alone("((2)+1.5e3"), alone("2+3)")};
    for (const Inner& outer : expected) {
        struct Context {
            const Inner* expected;
            // Counts the callback's calls, so that successive notes meet different inner lines.
            std::size_t calls;
            std::vector<Seen> seen;
            // Faults are gathered as text and compared with an empty list after the outer call, so
            // one failure message shows all of them.
            std::vector<std::string> faults;
        } context{std::begin(expected), 0, {}, {}};
        const auto callback = [](void* c, const tvx_note* n) {
            auto& to = *static_cast<Context*>(c);
            // The note's text and sentence are taken down before the inner calls run. Reading the
            // note again afterwards shows whether they overwrote storage that it points to.
            const std::string text(n->text, n->text_length);
            char sentence[512];
            tvx_describe(n, TVX_ENGLISH, sentence, sizeof sentence);
            // Another line in full, through every entry, before this note is read.
            const Inner& inner = to.expected[to.calls++ % 3];
            const std::string& line = inner.line;
            if (!same(tvx_eval(line.data(), line.size(), 0), inner.value)) to.faults.push_back("eval " + line);
            double value = 0;
            if (rewritten(line, 0, 0, &value) != inner.text || !same(value, inner.value)) {
                to.faults.push_back("rewrite " + line);
            }
            // This starts a second tvx_notes, with its own callback and context, while the outer
            // one is still running.
            const std::vector<Seen> innerNotes = notesOf(line);
            if (innerNotes.size() != inner.notes.size()) to.faults.push_back("notes " + line);
            // Goes up to the shorter list, so that a wrong number of notes is reported as a fault
            // and not followed by a read past the end.
            for (std::size_t i = 0; i < std::min(innerNotes.size(), inner.notes.size()); ++i) {
                if (innerNotes[i].column != inner.notes[i].column || innerNotes[i].text != inner.notes[i].text ||
                    innerNotes[i].english != inner.notes[i].english) {
                    to.faults.push_back("note " + std::to_string(i) + " of " + line);
                }
            }
            // The outer note, as it was told before the inner calls ran.
            char again[512];
            tvx_describe(n, TVX_ENGLISH, again, sizeof again);
            if (std::string(n->text, n->text_length) != text || std::strcmp(sentence, again) != 0) {
                to.faults.push_back("outer note at " + std::to_string(n->column) + " changed");
            }
            to.seen.push_back({n->kind, n->column, text, n->read_length, n->value, sentence, ""});
        };
        // A line without notes would not run the callback at all, and the test would then pass
        // without trying anything.
        ASSERT_FALSE(outer.notes.empty()) << outer.line;
        const double value = tvx_notes(outer.line.data(), outer.line.size(), 0, 0, callback, &context);
        EXPECT_TRUE(same(value, outer.value)) << outer.line;
        EXPECT_EQ(context.faults, std::vector<std::string>{}) << outer.line;
        // The lengths must match before the loop pairs the notes seen here with those the line
        // gave alone.
        ASSERT_EQ(context.seen.size(), outer.notes.size()) << outer.line;
        for (std::size_t i = 0; i < outer.notes.size(); ++i) {
            EXPECT_EQ(context.seen[i].column, outer.notes[i].column) << outer.line;
            EXPECT_EQ(context.seen[i].text, outer.notes[i].text) << outer.line;
            EXPECT_EQ(context.seen[i].english, outer.notes[i].english) << outer.line;
        }
        // And the thread's storage serves the next line as before.
        EXPECT_EQ(rewritten(outer.line, 0, 0, nullptr), outer.text);
    }
}

// A host may keep the numbers in its own code or files: they never change.
TEST(Library, NoteKindsKeepTheirNumbers) {
    // The kinds are listed in the order of their numbers, from 1 to 16, so position i must hold i
    // + 1. A kind inserted in the middle would shift the later ones and fail here.
    const int numbers[] = {TVX_NOTE_PARTLY_READ,          TVX_NOTE_NOT_A_NUMBER,  TVX_NOTE_CONSTANT_E,
                           TVX_NOTE_NAME_PASSED_OVER,     TVX_NOTE_NO_PARTNER,    TVX_NOTE_NEVER_RESOLVED,
                           TVX_NOTE_NAME_NEVER_ENDS,      TVX_NOTE_TOO_LARGE,     TVX_NOTE_TOO_SMALL,
                           TVX_NOTE_NAME_WITHOUT_BRACKET, TVX_NOTE_EMPTY_OPERAND, TVX_NOTE_NO_LAST_OPERAND,
                           TVX_NOTE_IGNORED_AFTER_EQUALS, TVX_NOTE_NUL_ENDS_LINE, TVX_NOTE_POWER_TOO_LARGE,
                           TVX_NOTE_POWER_TOO_SMALL};
    EXPECT_EQ(std::size(numbers), 16u);
    for (int i = 0; i < static_cast<int>(std::size(numbers)); ++i) EXPECT_EQ(numbers[i], i + 1);
    EXPECT_EQ(TVX_FLAT, 1u);
    EXPECT_EQ(TVX_ENGLISH, 0);
    EXPECT_EQ(TVX_PORTUGUESE, 1);
    EXPECT_EQ(TVX_FORMAT_BATCH, 0);
    EXPECT_EQ(TVX_FORMAT_CONSOLE, 6);
}

// The sentences and numbers are those the programs print, line for line.
TEST(Library, AsTheProgramsPrint) {
    // Builds the expected output of both programs through the C interface and compares it with
    // what the programs write for the same lines.
    const std::vector<std::string> lines = {"3,5+1", "1.5e3", "sin(30)",  "((2)",           "1E999", "_1E999", "2+3)",
                                            "lb(2",  "1+he",  "1E-400*2", "2(1+2)^2-res/4", "1/3",   "1/0"};
    std::string input, expectedBatch, expectedWarn, expectedConsole;
    double prev = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        input += line + '\n';
        char number[32];
        double value = 0;
        // The previous line's value is passed on, just as a program's "res" holds its last result.
        const std::string text = rewritten(line, prev, 0, &value);
        tvx_format(value, TVX_FORMAT_BATCH, number, sizeof number);
        expectedBatch += std::string(number) + '\t' + text + '\n';
        tvx_format(value, TVX_FORMAT_CONSOLE, number, sizeof number);
        expectedConsole += "=" + std::string(number) + "\n";
        // The batch program writes notes to standard error with line and column, the console
        // program mixes them with its results. For the console they are therefore appended right
        // after the result, since the order of the rows is compared too.
        for (const Seen& n : notesOf(line, prev)) {
            expectedWarn += std::to_string(i + 1) + ':' + std::to_string(n.column) + ": " + n.english + '\n';
            expectedConsole += "Coluna " + std::to_string(n.column) + ": " + n.portuguese + '\n';
        }
        prev = value;
    }
    const tvxtest::Finished batch = tvxtest::runPiped(TVX_BATCH, {"-t", "-w"}, input);
    EXPECT_EQ(batch.out, expectedBatch);
    EXPECT_EQ(batch.err, expectedWarn);
    std::string typed;
    // The second line end is the Enter that the console's pause waits for after a result.
    for (const std::string& line : lines) typed += line + "\n\n";
    const tvxtest::Finished console = tvxtest::runPiped(TVX_CONSOLE_PT, {"-w"}, typed);
    std::string shown;  // the results and notes, without prompts and pauses
    for (std::size_t at = 0, end; at < console.out.size(); at = end + 1) {
        end = console.out.find('\n', at);
        const std::string row = console.out.substr(at, end - at);
        if (row.starts_with('=') || row.starts_with("Coluna ")) shown += row + '\n';
    }
    EXPECT_EQ(shown, expectedConsole);
}

// Separates what is allowed from what is refused. A NULL line of length 0 is an empty line; a NULL
// with a length gives NaN or 0 and leaves the caller's text alone.
TEST(Library, BadInput) {
    const double empty = tvx_eval("", 0, 7);
    EXPECT_TRUE(same(tvx_eval(nullptr, 0, 7), empty));
    EXPECT_TRUE(same(tvx_eval_flat(nullptr, 0, 7), tvx_eval_flat("", 0, 7)));
    char text[32] = "unchanged";
    double value = 0;
    // Even an empty line gets the "+(0)" that the rewriting appends, hence 4 characters.
    EXPECT_EQ(tvx_rewrite(nullptr, 0, 7, 0, &value, text, sizeof text), 4u);
    EXPECT_STREQ(text, "+(0)");
    EXPECT_TRUE(same(value, empty));
    // Refused where the check is cheap: a NULL line with a length, a NULL
    // buffer with a capacity, a NULL callback or note.
    std::strcpy(text, "unchanged");
    EXPECT_TRUE(std::isnan(tvx_eval(nullptr, 3, 7)));
    EXPECT_TRUE(std::isnan(tvx_eval_flat(nullptr, 3, 7)));
    // On a refusal the value is set to NaN, but the buffer does not even get a NUL.
    EXPECT_EQ(tvx_rewrite(nullptr, 3, 7, 0, &value, text, sizeof text), 0u);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_STREQ(text, "unchanged");
    // A NULL buffer is refused for its capacity of 8; with capacity 0 the same NULL is the
    // ordinary way to ask for the length.
    EXPECT_EQ(tvx_rewrite("2", 1, 7, 0, &value, nullptr, 8), 0u);
    EXPECT_TRUE(std::isnan(tvx_notes("2", 1, 7, 0, nullptr, nullptr)));
    EXPECT_EQ(tvx_describe(nullptr, TVX_ENGLISH, text, sizeof text), 0u);
    EXPECT_EQ(tvx_format(1, TVX_FORMAT_CONSOLE, nullptr, 8), 0u);
    EXPECT_STREQ(text, "unchanged");
    // Unknown kinds, languages and formats give the empty text.
    const tvx_note unknown = {99, 1, "x", 1, 0, 0, 2};
    // Unlike a refused call, this one writes the empty text, so a host that prints the buffer does
    // not show its old contents.
    EXPECT_EQ(tvx_describe(&unknown, TVX_ENGLISH, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    const tvx_note known = {TVX_NOTE_NOT_A_NUMBER, 1, "x", 1, 0, 0, 2};
    // Language 2 is the first number after English, 0, and Portuguese, 1.
    EXPECT_EQ(tvx_describe(&known, 2, text, sizeof text), 0u);
    EXPECT_GT(tvx_describe(&known, TVX_PORTUGUESE, text, sizeof text), 0u);
    // 17 significant digits are the most that are accepted, so 18 and -1 lie just outside the
    // range on either side.
    EXPECT_EQ(tvx_format(1, 18, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(tvx_format(1, -1, text, sizeof text), 0u);
    // 0.1 to 17 digits shows the rounding of its binary value: "0." and 17 digits make 19
    // characters.
    EXPECT_EQ(tvx_format(0.1, 17, text, sizeof text), 19u);  // the programs' --digits=17
    EXPECT_STREQ(text, "0.10000000000000001");
    EXPECT_EQ(tvx_format(0.1, 1, text, sizeof text), 3u);
    EXPECT_EQ(tvx_format(0.1, TVX_FORMAT_BATCH, text, sizeof text), 3u);
}

// No line is refused: the programs' limit of 1999 characters is theirs alone.
// A NUL byte is a character like any other, and a control byte is quoted
// escaped in a sentence, as the programs quote it.
TEST(Library, AnyLine) {
    // 1500 times "1+" and a final "1" make 3001 characters and the sum 1501.
    std::string line;
    for (int i = 0; i < 1500; ++i) line += "1+";
    line += '1';
    EXPECT_EQ(tvx_eval(line.data(), line.size(), 0), 1501);
    EXPECT_EQ(rewritten(line, 0, 0, nullptr), line + "+(0)");
    const std::string withNul(
        "2+\0"
        "3",
        4);
    // The length 4 takes in the NUL and the "3" after it, so the library has to go by the length
    // and not look for an end.
    EXPECT_TRUE(same(tvx_eval(withNul.data(), withNul.size(), 0), tvx::evalLine(withNul, 0)));
    const std::vector<Seen> seen = notesOf("1+3\x1b,5");
    ASSERT_EQ(seen.size(), 1u);
    // The note's text keeps the raw control byte; the sentence below spells it as the four
    // characters \x1b.
    EXPECT_EQ(seen[0].text, "3\x1b,5");
    EXPECT_EQ(seen[0].english, "'3\\x1b,5' read as 3; '\\x1b,5' ignored");
}

// The address space this process has mapped, in bytes.
std::size_t mappedBytes() {
    // The first number in statm is the size of the whole address space in pages, which is the
    // quantity that RLIMIT_AS limits.
    std::size_t pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// In a process of its own: each function on lines too long for the memory
// left under a limit on the address space, which fail with ENOMEM, then the
// same lines with the limit lifted, which leave errno as it was.
void shortOfMemory() {
    // Failures are counted and printed to standard error, because this runs in a child process
    // whose exit status is all that the parent test judges.
    int failures = 0;
    const auto check = [&failures](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "failed: %s (errno %d)\n", what, errno);
            ++failures;
        }
    };
    std::string names;  // the general way, which copies the line
    // The line comes to 3,000,001 bytes, well over the 1 MiB left under the limit below, so a copy
    // of it does not fit. It is built before the limit is set.
    for (int i = 0; i < 1000000; ++i) names += "zz+";
    names += '1';
    // A note of the host's own making whose text is the whole long line, so that building its
    // sentence needs more memory than is left.
    const tvx_note note{TVX_NOTE_NOT_A_NUMBER, 1, names.c_str(), names.size(), 0, 0, names.size() + 1};
    int told = 0;
    const tvx_note_fn count = [](void* c, const tvx_note*) { ++*static_cast<int*>(c); };
    char text[16] = "unchanged";
    double value = 0;

    // What is mapped already counts towards the limit, so 1 MiB is added to it. The hard limit
    // stays infinite, because the soft one can later be raised no further than that.
    const rlimit limit{mappedBytes() + (1u << 20), RLIM_INFINITY};
    // Status 2 tells a limit that could not be set from a failed check, which ends in 1.
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(2);
    // Successful calls do not clear errno, so it is reset before each check; otherwise an ENOMEM
    // from the call before would count for this one.
    errno = 0;
    check(std::isnan(tvx_eval(names.data(), names.size(), 0)) && errno == ENOMEM, "tvx_eval");
    errno = 0;
    check(std::isnan(tvx_eval_flat(names.data(), names.size(), 0)) && errno == ENOMEM, "tvx_eval_flat");
    errno = 0;
    // Running out of memory differs from a refused argument: the buffer is emptied as well as 0
    // returned and the value set to NaN.
    check(tvx_rewrite(names.data(), names.size(), 0, 0, &value, text, sizeof text) == 0 && text[0] == '\0' &&
              std::isnan(value) && errno == ENOMEM,
          "tvx_rewrite");
    errno = 0;
    // No note may be told before the failure, or a host would have acted on part of an answer.
    check(std::isnan(tvx_notes(names.data(), names.size(), 0, 0, count, &told)) && told == 0 && errno == ENOMEM,
          "tvx_notes");
    // tvx_rewrite has just emptied the buffer, so it is filled again to show that tvx_describe
    // empties it too.
    std::strcpy(text, "unchanged");
    errno = 0;
    check(tvx_describe(&note, TVX_ENGLISH, text, sizeof text) == 0 && text[0] == '\0' && errno == ENOMEM,
          "tvx_describe");
    errno = 0;  // a short line still has room
    check(tvx_eval("2(3)", 4, 0) == 6 && errno == 0, "tvx_eval of a short line");

    // Lifting the limit and running the same lines again shows that the failures came from the
    // shortage and left nothing broken behind.
    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
    if (::setrlimit(RLIMIT_AS, &none) != 0) ::_exit(2);
    // An arbitrary marker that no call is expected to set, so that any write to errno shows.
    errno = 4321;
    // Each "zz" counts as 0, so the million of them and the final 1 add up to 1.
    check(tvx_eval(names.data(), names.size(), 0) == 1 && errno == 4321, "tvx_eval with room");
    check(tvx_eval_flat(names.data(), names.size(), 0) == 1 && errno == 4321, "tvx_eval_flat with room");
    // The rewritten text is longer than the line, and its full length is returned although the
    // buffer holds 16 bytes.
    check(tvx_rewrite(names.data(), names.size(), 0, 0, &value, text, sizeof text) > names.size() && value == 1 &&
              errno == 4321,
          "tvx_rewrite with room");
    check(tvx_notes(names.data(), names.size(), 0, 0, count, &told) == 1 && told > 0 && errno == 4321,
          "tvx_notes with room");
    check(tvx_describe(&note, TVX_ENGLISH, text, sizeof text) > names.size() && errno == 4321,
          "tvx_describe with room");
    // The C library's conversions and power function may set ERANGE for results like these. An
    // infinite value is an answer here and no failure, so that must not reach the caller.
    check(std::isinf(tvx_eval("1E999*10^999", 12, 0)) && errno == 4321, "tvx_eval beyond the range");
    ::_exit(failures == 0 ? 0 : 1);
}

// Memory running out is a failure that the caller hears of, through errno,
// and never the end of its process.
TEST(Library, OutOfMemoryIsTold) {
#if TVX_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than any limit leaves";
#endif
    // In this style the child starts the test program afresh, so the memory limit applies to a
    // process without the threads and the heap of earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The limit cannot touch the other tests, since it is set in the child alone.
    EXPECT_EXIT(shortOfMemory(), testing::ExitedWithCode(0), "");
}

// Reserves the full size first, because the nests ask for millions of units and growing step by
// step would copy the text again and again.
std::string repeated(const std::string& unit, std::size_t times) {
    std::string text;
    text.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += unit;
    return text;
}

// A line nested `depth` levels deep, read the general way (the "s" before the
// first bracket is no name the one pass reads), with what it must give:
// its value, its rewritten text and its notes (how many, the kind and column
// of the first and the last).
struct Nest {
    std::string line;
    // The previous result, which matters to the nest made of "res(" alone.
    double prev;
    double value;
    std::string text;
    // The defaults describe the common case: one note, for the "s" at column 1 that is passed over
    // as a name.
    std::size_t notes = 1;
    int firstKind = TVX_NOTE_NAME_PASSED_OVER, lastKind = TVX_NOTE_NAME_PASSED_OVER;
    std::size_t firstColumn = 1, lastColumn = 1;
};

// Without a text of its own a line is expected back unchanged but for the appended "+(0)".
Nest nest(const std::string& line, double prev, double value, const std::string& text = {}) {
    Nest n;
    n.line = line;
    n.prev = prev;
    n.value = value;
    n.text = text.empty() ? line + "+(0)" : text;
    return n;
}

// Makes one line for each of eight kinds of nesting. Their order must not depend on the depth,
// because a caller picks the same kind at different depths by its index. The depth must be at
// least 1.
std::vector<Nest> nests(std::size_t depth) {
    const std::string down(depth, '('), up(depth, ')');
    // Each level of "_(" or of "res(" with a previous result of -1 changes the sign once, so an
    // odd depth such as 3 gives a negative value.
    const double sign = depth % 2 == 0 ? 1 : -1;
    std::vector<Nest> all;
    all.push_back(nest("s" + down + "1" + up, 0, 1));
    Nest names = nest("s(" + repeated("sin(", depth) + "2" + up + ")", 0, 2);
    // One note for the "s" and one for each "sin". The first "sin" stands at column 3 and each
    // takes 4 characters, so at depth 2, "s(sin(sin(2)))", the last is at 3 + 4 = 7.
    names.notes = depth + 1;
    names.lastColumn = 3 + 4 * (depth - 1);
    all.push_back(names);
    // The rewriting turns each "_(" into "_1*(", so the text grows by two characters a level and
    // the buffer must hold more than the line.
    all.push_back(nest("s(" + repeated("_(", depth) + "2" + up + ")", 0, 2 * sign,
                       "s(" + repeated("_1*(", depth) + "2" + up + ")+(0)"));
    // Here a "*" is inserted between "res" and its bracket at each level.
    all.push_back(nest("s(" + repeated("res(", depth) + "1" + up + ")", -1, sign,
                       "s(" + repeated("res*(", depth) + "1" + up + ")+(0)"));
    // Square brackets come back as round ones.
    all.push_back(
        nest("s" + std::string(depth, '[') + "1" + std::string(depth, ']'), 0, 1, "s" + down + "1" + up + "+(0)"));
    // One ")" too few, so the outermost bracket, right after the "s" at column 2, is the one left
    // without a partner. The line then has no value, and this is its single note.
    Nest unclosed = nest("s" + down + "1" + up.substr(1), 0, NAN);
    unclosed.firstKind = unclosed.lastKind = TVX_NOTE_NO_PARTNER;
    unclosed.firstColumn = unclosed.lastColumn = 2;
    all.push_back(unclosed);
    Nest unended = nest("s" + down + "lb(2)" + up, 0, NAN);  // the "b" has no partner: at the deepest level
    unended.firstKind = unended.lastKind = TVX_NOTE_NAME_NEVER_ENDS;
    // The "s" and the brackets take depth + 1 columns, so "lb" begins at the next one.
    unended.firstColumn = unended.lastColumn = depth + 2;
    all.push_back(unended);
    // One ")" too many; the note points at that last character, whose column is the line's length.
    Nest unopened = nest("s" + down + "1" + up + ")", 0, NAN);
    unopened.firstKind = unopened.lastKind = TVX_NOTE_NEVER_RESOLVED;
    unopened.firstColumn = unopened.lastColumn = unopened.line.size();
    all.push_back(unopened);
    return all;
}

// Runs `body` on a thread of its own whose stack holds `bytes`.
void onStackOf(std::size_t bytes, const std::function<void()>& body) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    // pthread_create takes a plain function with one pointer, so the body travels as a pointer to
    // the caller's std::function.
    const auto run = [](void* f) -> void* {
        (*static_cast<const std::function<void()>*>(f))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)), 0);
    // Waiting here keeps the body and all it refers to alive until the thread is done with them.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// Holds the count and the two ends of the notes in place of the notes themselves, since a deep
// line can give one for each level.
struct NoteSummary {
    std::size_t count = 0;
    int firstKind = 0, lastKind = 0;
    std::size_t firstColumn = 0, lastColumn = 0;
};

// Reads one nest through the evaluation, rewriting and notes functions and compares the results
// with what it promises.
void expectDeepReading(const Nest& n) {
    // Failure messages show the first 12 characters and the length, as a line may run to
    // megabytes.
    const std::string what = n.line.substr(0, 12) + "... (" + std::to_string(n.line.size()) + " characters)";
    EXPECT_TRUE(same(tvx_eval(n.line.data(), n.line.size(), n.prev), n.value)) << what;
    double value = 0;
    // The buffer has room for exactly the expected text and its NUL.
    std::string text(n.text.size() + 1, '\0');
    EXPECT_EQ(tvx_rewrite(n.line.data(), n.line.size(), n.prev, 0, &value, text.data(), text.size()), n.text.size())
        << what;
    text.pop_back();
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts in full on a failure.
    EXPECT_TRUE(text == n.text) << what;
    EXPECT_TRUE(same(value, n.value)) << what;
    NoteSummary notes;
    const auto tell = [](void* context, const tvx_note* note) {
        NoteSummary& s = *static_cast<NoteSummary*>(context);
        // The first note fills the first pair; the last pair is overwritten by each note and so
        // ends with the last one.
        if (s.count++ == 0) s.firstKind = note->kind, s.firstColumn = note->column;
        s.lastKind = note->kind;
        s.lastColumn = note->column;
    };
    EXPECT_TRUE(same(tvx_notes(n.line.data(), n.line.size(), n.prev, 0, tell, &notes), n.value)) << what;
    EXPECT_EQ(notes.count, n.notes) << what;
    EXPECT_EQ(notes.firstKind, n.firstKind) << what;
    EXPECT_EQ(notes.firstColumn, n.firstColumn) << what;
    EXPECT_EQ(notes.lastKind, n.lastKind) << what;
    EXPECT_EQ(notes.lastColumn, n.lastColumn) << what;
    // A flat text reads the brackets as characters of one operand, "s(((1)))": 0.
    EXPECT_TRUE(same(tvx_eval_flat(n.line.data(), n.line.size(), n.prev), 0)) << what;
}

// Depth costs the evaluator heap, not stack: lines as long as the programs
// read, nested as deep as they can be, on a thread with a 64 KiB stack.
TEST(Library, BracketsNestToAnyDepthOnASmallStack) {
    // Each kind of nesting at depths 1, 2 and the deepest that the programs' longest line holds.
    std::vector<Nest> lines;
    // The kinds are counted on nests of depth 1, and k then picks the same kind at any depth.
    for (std::size_t k = 0; k < nests(1).size(); ++k) {
        std::size_t deepest = 1;
        while (nests(deepest + 1)[k].line.size() <= tvxtest::kLongestLine) ++deepest;
        // Guards the search itself: a level adds at most 5 characters, as "sin(" and ")" do, so
        // the deepest line that fits is no more than 4 short of the limit.
        ASSERT_GE(nests(deepest)[k].line.size(), tvxtest::kLongestLine - 4);
        for (const std::size_t depth : {std::size_t{1}, std::size_t{2}, deepest}) lines.push_back(nests(depth)[k]);
    }
    // The lines are built beforehand on the ordinary stack, so just the reading has to manage with
    // 64 KiB.
    onStackOf(64 * 1024, [&lines] {
        for (const Nest& n : lines) expectDeepReading(n);
    });
}

// Lines of 10 MB, 5 million levels deep; AddressSanitizer takes some twenty
// times as long over them, and a tenth of that depth there.
constexpr std::size_t kMillionsDeep = TVX_TEST_SANITIZED ? 500'000 : 5'000'000;

TEST(Library, MillionsOfLevelsOnASmallStack) {
    const std::vector<Nest> all = nests(kMillionsDeep);
    onStackOf(64 * 1024, [&all] {
        for (const Nest& n : all) {
            // Keeps the nests that start with plain round brackets: the complete one, the unclosed
            // one, the one with "lb" and the one with a ")" too many. Those with names, "_" or
            // square brackets are left to the test above.
            if (n.line.starts_with("s((")) expectDeepReading(n);
        }
    });
}

// Runs the C++ wrappers once over the same ground: strings in place of buffers, a callable in
// place of a function and its context, and exceptions passing through.
TEST(Library, ThinCppHeader) {
    const tolvanex::Rewritten r = tolvanex::rewrite("2(3)", 0);
    EXPECT_EQ(r.value, 6);
    EXPECT_EQ(r.text, "2*(3)+(0)");
    std::string longLine(3000, '1');  // a rewritten text beyond the first guess of room
    longLine += "x2";
    EXPECT_EQ(tolvanex::rewrite(longLine).text, std::string(3000, '1') + "*2+(0)");
    EXPECT_EQ(tolvanex::eval("res*2", 4), 8);
    EXPECT_EQ(tolvanex::evalFlat("[res]+1", 4), 5);
    std::vector<std::string> told;
    const double value = tolvanex::notes("1+3,5+sin(30)", 0, [&](const tvx_note& note) {
        told.push_back(std::to_string(note.column) + ": " + tolvanex::describe(note, TVX_PORTUGUESE));
    });
    // "3,5" counts as 3 and "sin(30)" as 30, so the sum is 1 + 3 + 30 = 34.
    EXPECT_EQ(value, 34);
    EXPECT_EQ(told, (std::vector<std::string>{"3: '3,5' lido como 3; ',5' ignorado",
                                              "7: 'sin' não é uma função aqui; fica o valor do parêntese, 30"}));
    int calls = 0;
    // Both operands are read in part, so a second note would be due. The exception must reach the
    // caller as the type it was thrown as, although the C function lies between.
    EXPECT_THROW(tolvanex::notes("3,5+2,5", 0,
                                 [&](const tvx_note&) {
                                     ++calls;
                                     throw std::runtime_error("host");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);  // none after the first that threw
    EXPECT_EQ(tolvanex::format(0.1), "0.1");
    EXPECT_EQ(tolvanex::format(1.0 / 3, TVX_FORMAT_CONSOLE), "0.333333");
    // An unknown format gives an empty string and does not throw.
    EXPECT_EQ(tolvanex::format(1, 99), "");
    EXPECT_STREQ(tolvanex::version(), TVX_VERSION);
}

// Ties the version's forms together: the string, its three parts and the single number, in which
// 1.2.3 would be 10203. The functions report what the library was built as, the macros what the
// header says.
TEST(Library, Version) {
    EXPECT_STREQ(tvx_version(), TVX_VERSION);
    EXPECT_EQ(std::to_string(TVX_VERSION_MAJOR) + '.' + std::to_string(TVX_VERSION_MINOR) + '.' +
                  std::to_string(TVX_VERSION_PATCH),
              TVX_VERSION);
    EXPECT_EQ(tvx_version_number(), TVX_VERSION_NUMBER);
    EXPECT_EQ(TVX_VERSION_NUMBER, TVX_VERSION_MAJOR * 10000 + TVX_VERSION_MINOR * 100 + TVX_VERSION_PATCH);
    EXPECT_EQ(tolvanex::versionNumber(), TVX_VERSION_NUMBER);
}

// The kinds that leave a line without a value are those whose lines give NAN.
TEST(Library, NotesThatMeanNoValue) {
    std::vector<KindCase> cases(std::begin(kKinds), std::end(kKinds));
    // kKinds lacks these two kinds; with them each of the sixteen has a line.
    cases.push_back({"1+3,5", TVX_NOTE_PARTLY_READ, 3});
    cases.push_back({"2+sin(30)", TVX_NOTE_NAME_PASSED_OVER, 3});
    std::vector<int> kinds;
    for (const KindCase& c : cases) {
        const double value = tvx_eval(c.line.data(), c.line.size(), 0);
        // The equality works both ways: a kind said to leave no value must give NaN, and other
        // kinds must not. "2*1E999" is infinite, for instance, and still counts as a value.
        EXPECT_EQ(tvx_note_no_value(c.kind) != 0, std::isnan(value)) << c.line;
        EXPECT_EQ(tolvanex::noValue(c.kind), std::isnan(value)) << c.line;
        kinds.push_back(c.kind);
    }
    // Sorted first, because std::unique finds equal neighbours alone; it returns the end when
    // there were none.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds.size(), 16u);  // every kind, once
    EXPECT_EQ(std::unique(kinds.begin(), kinds.end()), kinds.end());
    for (const int kind : {TVX_NOTE_NO_PARTNER, TVX_NOTE_NEVER_RESOLVED, TVX_NOTE_NAME_NEVER_ENDS}) {
        EXPECT_EQ(tvx_note_no_value(kind), 1) << kind;
    }
    // 0 and 17 lie directly below and above the valid kinds; an unknown kind answers 0.
    for (const int unknown : {0, -1, 17, 99}) EXPECT_EQ(tvx_note_no_value(unknown), 0) << unknown;
}

// TVX_FORMAT_SIZE and TVX_DESCRIBE_SIZE(0) are the longest texts plus their
// NUL, not a byte more; TVX_DESCRIBE_SIZE holds any text's sentence.
TEST(Library, RoomForTheTexts) {
    // Chosen for length: a negative number with 17 digits and a three-digit exponent, such as
    // -2.2250738585072014E-308, takes 24 characters. NaN, infinity and short values are there to
    // show that they do not take more.
    const double values[] = {-2.2250738585072014E-308,
                             -1.7976931348623157E308,
                             -4.9406564584124654E-324,
                             -1.2345678901234567E-300,
                             -2.2250738585072009E-308,
                             -1.0 / 3,
                             -std::numeric_limits<double>::quiet_NaN(),
                             -HUGE_VAL,
                             0.1};
    std::size_t longest = 0;
    // Goes through all the accepted formats, the batch one, 0, and the console one, 6, among them.
    for (int digits = 0; digits <= 17; ++digits) {
        for (const double value : values) {
            char text[64];
            longest = std::max(longest, tvx_format(value, digits, text, sizeof text));
        }
    }
    // Tested for equality, so a constant that is larger than needed fails as well as one that is
    // too small.
    EXPECT_EQ(longest + 1, std::size_t{TVX_FORMAT_SIZE});

    longest = 0;
    for (const int language : {TVX_ENGLISH, TVX_PORTUGUESE}) {
        for (int kind = 1; kind <= TVX_NOTE_POWER_TOO_SMALL; ++kind) {
            for (const double value : values) {
                // With an empty text just the fixed words and the value remain, which is the room
                // TVX_DESCRIBE_SIZE(0) stands for.
                const tvx_note empty = {kind, 1, "", 0, 0, value, 1};
                char text[512];
                longest = std::max(longest, tvx_describe(&empty, language, text, sizeof text));
                // Texts that escape to four characters a byte, read in part or not at all.
                for (const std::size_t length : {1u, 2u, 3u, 7u, 40u}) {
                    // The byte 1 is written as \x01, four characters for one, the most a byte of
                    // text can grow to.
                    const std::string bytes(length, '\x01');
                    // Nothing read, half of the text read, and a read length 5 beyond the text's
                    // end, for which the sentence must still fit.
                    for (const std::size_t read : {std::size_t{0}, length / 2, length + 5}) {
                        const tvx_note note = {kind, 1, bytes.c_str(), length, read, value, 1 + length};
                        // Called without a buffer to get the length alone. It must be strictly
                        // less than the size, which counts the NUL as well.
                        EXPECT_LT(tvx_describe(&note, language, nullptr, 0), TVX_DESCRIBE_SIZE(length)) << kind;
                        EXPECT_EQ(tolvanex::describe(note, language).size(), tvx_describe(&note, language, nullptr, 0));
                    }
                }
            }
        }
    }
    EXPECT_EQ(longest + 1, TVX_DESCRIBE_SIZE(0));
    // The same bound for notes the evaluator makes itself, with whatever texts and values these
    // lines produce. The callback needs no context, so NULL is passed for it.
    for (const std::string& line : someLines()) {
        tvx_notes(
            line.data(), line.size(), 0, 0,
            [](void*, const tvx_note* n) {
                EXPECT_LT(tvx_describe(n, TVX_PORTUGUESE, nullptr, 0), TVX_DESCRIBE_SIZE(n->text_length));
            },
            nullptr);
    }
}

}  // namespace
