// Typing at a terminal in every locale: the bytes typed are the bytes the
// calculator reads, as tolvanex-batch reads them; the screen shows them as
// the terminal's character set draws them, one cursor step a character.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "process.h"

namespace {

using tvxtest::PtySession;
using tvxtest::runPiped;

const std::string kEnglish = TVX_CONSOLE_EN;
const std::string kPortuguese = TVX_CONSOLE_PT;
const std::string kBatch = TVX_BATCH;
const std::string kScreenScript = TVX_SCREEN_SCRIPT;

// Sets a variable for as long as this lives, then puts back what it was.
class Setting {
public:
    Setting(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value != nullptr) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~Setting() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// What a terminal of 80 by 24 shows after `output`: its rows and the cursor.
struct Screen {
    std::vector<std::string> rows;
    int row = -1, column = -1;
};
Screen screenOf(const std::string& output, const char* charset) {
    const Setting unwrapped("TVX_TEST_WRAPPER", nullptr);  // the emulator is no program of ours
    const auto run = runPiped("/usr/bin/python3", {kScreenScript, "80", "24", charset}, output);
    Screen screen;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("cursor ", 0) == 0) std::istringstream(line.substr(7)) >> screen.row >> screen.column;
        else screen.rows.push_back(line);
    }
    return screen;
}

// Waits until the screen shows `row` as its second row (the one below the
// prompt) with the cursor at `column` of it.
::testing::AssertionResult shows(PtySession& s, const std::string& row, int column, const char* charset = "utf-8") {
    Screen screen;
    for (int tries = 0; tries < 100; ++tries) {
        s.waitFor("\x01 never sent", std::chrono::milliseconds(50));  // what has come
        screen = screenOf(s.output(), charset);
        if (screen.rows.size() > 1 && screen.rows[1] == row && screen.row == 1 && screen.column == column) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "the screen shows '" << (screen.rows.size() > 1 ? screen.rows[1] : "")
                                         << "' with the cursor at " << screen.row << "," << screen.column << ", not '"
                                         << row << "' at 1," << column;
}

// The locales the sessions run in, built by localedef into a folder of the
// suite's own (LOCPATH), so that the machine needs none installed.
class Typing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new tvxtest::TempFolder;
        for (const char* made :
             {"-i C -f UTF-8 C.UTF-8", "-i pt_PT -f UTF-8 pt_PT.UTF-8", "-i pt_PT -f ISO-8859-1 pt_PT.ISO-8859-1"}) {
            std::istringstream words(made);
            std::string i, source, f, charset, name;
            words >> i >> source >> f >> charset >> name;
            const std::string command =
                "localedef -i " + source + " -f " + charset + " " + folder_->path() + "/" + name + " >/dev/null 2>&1";
            std::system(command.c_str());  // warnings give a non-zero status; the check below says whether it took
        }
        ::setenv("LOCPATH", folder_->path().c_str(), 1);
    }
    static void TearDownTestSuite() {
        ::unsetenv("LOCPATH");
        delete folder_;
    }
    void SetUp() override {
        if (!TVX_LINE_EDITING) GTEST_SKIP() << "the terminal itself echoes lines without the editor";
    }
    // Whether `name` is a locale the C library can load, as the programs would.
    static bool available(const std::string& name) {
        const Setting locale("LC_ALL", name.c_str());
        const Setting unwrapped("TVX_TEST_WRAPPER", nullptr);
        const auto run = runPiped("/usr/bin/locale", {"charmap"}, "");
        return run.err.empty();
    }
    static inline tvxtest::TempFolder* folder_ = nullptr;
};

// What a program gives through a pipe, to compare with the terminal: run as
// it is, as only the sessions need the wrapper's checks.
tvxtest::Finished throughPipe(const std::string& program, const std::vector<std::string>& args,
                              const std::string& input) {
    const Setting unwrapped("TVX_TEST_WRAPPER", nullptr);
    return runPiped(program, args, input);
}

std::string crlf(std::string text) {
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
    return text;
}

// tolvanex-batch -w's answer as the English console shows it: the result in
// its six digits, then each note with its column.
std::string batchAnswer(const std::string& line) {
    const auto run = throughPipe(kBatch, {"-w", "--digits=6"}, line + "\n");
    std::string answer = "=" + run.out + "\n";
    const std::regex note("1:([0-9]+): (.*)");
    std::istringstream notes(run.err);
    for (std::string text; std::getline(notes, text);) {
        answer += std::regex_replace(text, note, "Column $1: $2") + "\n";
    }
    return answer;
}

struct Program {
    std::string path, prompt, pause;
};
const Program kPrograms[] = {
    {kEnglish, "Enter arithmetic data:\n", "Press \"Enter\" key to continue...\n"},
    {kPortuguese, "Introduza dados aritmeticos:\n", "Pressione a tecla \"Enter\" para continuar...\n"},
};

// Each line as the screen shows it (a byte that is no UTF-8 escaped), then
// its result and notes, which are those of the same bytes through a pipe
// and, in English, tolvanex-batch -w's.
TEST_F(Typing, EveryByteReachesTheEvaluatorInEveryLocale) {
    const struct {
        std::string typed, shown;
    } lines[] = {
        {"3\xc3\xb7"
         "4",
         "3\xc3\xb7"
         "4"},  // 3÷4
        {"2\xc3\x97"
         "3",
         "2\xc3\x97"
         "3"},                                                 // 2×3
        {"5\xe2\x82\xac+\xc3\xa9", "5\xe2\x82\xac+\xc3\xa9"},  // 5€+é
        {"\xff", "\\xff"},                                     // no UTF-8
        {"1+q\xcc\x83", "1+q\xcc\x83"},                        // a combining tilde
        {"2+\xe4\xb8\x80", "2+\xe4\xb8\x80"},                  // a wide character
    };
    for (const char* locale : {"C", "C.UTF-8", "pt_PT.UTF-8"}) {
        ASSERT_TRUE(available(locale)) << locale << " could not be built";
        const Setting inLocale("LC_ALL", locale);
        for (const Program& program : kPrograms) {
            PtySession session(program.path, {.args = {"--warn"}});
            session.resize(24, 200);  // each note on one row, as through a pipe
            const std::string prompt = crlf(program.prompt), pause = crlf(program.pause);
            ASSERT_TRUE(session.waitFor(prompt) && session.waitForLineEditor()) << locale;
            for (const auto& line : lines) {
                session.type(line.typed);
                ASSERT_TRUE(shows(session, line.shown, static_cast<int>(screenOf(line.shown, "utf-8").column)))
                    << locale << " " << program.path << " " << line.shown;
                session.type("\r");
                ASSERT_TRUE(session.waitFor(pause)) << line.shown;
                // The answer follows the line's echo and its Enter; the editor
                // may draw the line again before (as after a late resize),
                // so the echo is looked for after the prompt, not beside it.
                const std::string output = session.output();
                const std::size_t promptAt = output.rfind(prompt);
                ASSERT_NE(promptAt, std::string::npos) << locale << "\n" << output;
                const std::string echoed = line.shown + "\r\n";
                const std::size_t start = output.find(echoed, promptAt + prompt.size());
                ASSERT_NE(start, std::string::npos) << locale << " " << line.shown << "\n" << output;
                const std::string answer = output.substr(start + echoed.size());
                const std::string piped = throughPipe(program.path, {"--warn"}, line.typed + "\n").out;
                EXPECT_EQ(answer, crlf(piped.substr(program.prompt.size()))) << locale << " " << line.shown;
                if (program.path == kEnglish) {
                    EXPECT_EQ(answer, crlf(batchAnswer(line.typed) + program.pause)) << locale;
                }
                ASSERT_TRUE(session.waitForLineEditor());
                session.type("\r");
                ASSERT_TRUE(session.waitFor("\x1b[2J" + prompt) && session.waitForLineEditor());
            }
            session.type("\x04");
            EXPECT_EQ(session.waitExit(), 0);
        }
    }
}

// A character is one step of the cursor, as wide as it shows, and Backspace
// removes it whole; a byte that is no character is one step over its escape.
TEST_F(Typing, ACharacterIsOneStepAsWideAsItShows) {
    for (const char* locale : {"C", "C.UTF-8", "pt_PT.UTF-8"}) {
        const Setting inLocale("LC_ALL", locale);
        PtySession session(kEnglish);
        ASSERT_TRUE(session.waitFor("data:\r\n") && session.waitForLineEditor());
        session.type("5\xe2\x82\xac+\xc3\xa9");  // 5€+é
        ASSERT_TRUE(shows(session, "5\xe2\x82\xac+\xc3\xa9", 4)) << locale;
        session.type("\x1b[D\x7f");  // Left, Backspace: the '+' goes
        ASSERT_TRUE(shows(session, "5\xe2\x82\xac\xc3\xa9", 2)) << locale;
        session.type("\x7f\xc3\x97");  // the euro sign goes whole; a times sign comes
        ASSERT_TRUE(shows(session, "5\xc3\x97\xc3\xa9", 2)) << locale;
        session.type("\x1b[F\xe4\xb8\x80q\xcc\x83");  // End, a wide character, q with a combining tilde
        ASSERT_TRUE(shows(session, "5\xc3\x97\xc3\xa9\xe4\xb8\x80q\xcc\x83", 6)) << locale;
        session.type("\x1b[D");  // over the q and its mark at once
        ASSERT_TRUE(shows(session, "5\xc3\x97\xc3\xa9\xe4\xb8\x80q\xcc\x83", 5)) << locale;
        session.type("\x1b[D");  // over the two columns of the wide character
        ASSERT_TRUE(shows(session, "5\xc3\x97\xc3\xa9\xe4\xb8\x80q\xcc\x83", 3)) << locale;
        session.type("\x1b[3~\x1b[F\x7f\xff");  // Delete the wide one; at the end the q goes with its mark
        ASSERT_TRUE(shows(session, "5\xc3\x97\xc3\xa9\\xff", 7)) << locale;
        session.type("\x1b[D");  // one step over the escape of a byte
        ASSERT_TRUE(shows(session, "5\xc3\x97\xc3\xa9\\xff", 3)) << locale;
        session.type("\x1b[F\x7f");
        ASSERT_TRUE(shows(session, "5\xc3\x97\xc3\xa9", 3)) << locale;
        session.type("\r");
        ASSERT_TRUE(session.waitFor("continue...\r\n")) << locale;
        const std::string result = "=" + throughPipe(kBatch, {"--digits=6"}, "5\xc3\x97\xc3\xa9\n").out;
        EXPECT_NE(session.output().find("\r\n" + crlf(result)), std::string::npos) << locale;
        // Keys typed before the editor has the terminal pass through its line
        // mode, which makes a Ctrl-D a NUL.
        ASSERT_TRUE(session.waitForLineEditor()) << locale;
        session.type("\x04");
        EXPECT_EQ(session.waitExit(), 0);
    }
}

// Waits until the screen shows the line typed as `rows`, from its second
// row on, with the cursor at `row`, `column`.
::testing::AssertionResult showsRows(PtySession& s, const std::vector<std::string>& rows, int row, int column) {
    Screen screen;
    for (int tries = 0; tries < 100; ++tries) {
        s.waitFor("\x01 never sent", std::chrono::milliseconds(50));
        screen = screenOf(s.output(), "utf-8");
        if (screen.rows.size() > rows.size() && std::equal(rows.begin(), rows.end(), screen.rows.begin() + 1) &&
            screen.row == row && screen.column == column) {
            return ::testing::AssertionSuccess();
        }
    }
    std::string shown;
    for (std::size_t i = 1; i <= rows.size() && i < screen.rows.size(); ++i) shown += "'" + screen.rows[i] + "' ";
    return ::testing::AssertionFailure() << "the screen shows " << shown << "with the cursor at " << screen.row << ","
                                         << screen.column;
}

// A line that fills its row to the window's edge goes on in the next row as
// it is typed on, key by key, or after the cursor has been elsewhere: the
// character in the last column stays.
TEST_F(Typing, ALineGoesOnPastTheWindowsEdge) {
    const Setting inLocale("LC_ALL", "C.UTF-8");
    const struct {
        std::string full;  // 80 columns
        int lastColumn;    // where its last character starts
        std::string cut;   // without it
    } cases[] = {
        {"1+" + std::string(77, '7') + "8", 79, "1+" + std::string(77, '7')},
        {"1+" + std::string(76, '7') + "\xe4\xb8\x80", 78, "1+" + std::string(76, '7')},  // a wide one
    };
    for (const auto& c : cases) {
        PtySession session(kEnglish);  // 80 columns
        ASSERT_TRUE(session.waitFor("data:\r\n") && session.waitForLineEditor());
        session.type(c.full);
        ASSERT_TRUE(showsRows(session, {c.full, ""}, 2, 0)) << c.full;
        session.type("+");
        ASSERT_TRUE(showsRows(session, {c.full, "+"}, 2, 1)) << c.full;
        session.type("\x1b[D\x1b[D");  // Left, Left: onto the row above
        ASSERT_TRUE(showsRows(session, {c.full, "+"}, 1, c.lastColumn)) << c.full;
        session.type("\x1b[F");
        ASSERT_TRUE(showsRows(session, {c.full, "+"}, 2, 1)) << c.full;
        session.type("4");
        ASSERT_TRUE(showsRows(session, {c.full, "+4"}, 2, 2)) << c.full;
        session.type("\x7f\x7f\x7f");  // back over the edge
        ASSERT_TRUE(showsRows(session, {c.cut, ""}, 1, c.lastColumn)) << c.full;
        session.type(c.full.substr(c.cut.size()));
        ASSERT_TRUE(showsRows(session, {c.full, ""}, 2, 0)) << c.full;
        session.type("-1");
        ASSERT_TRUE(showsRows(session, {c.full, "-1"}, 2, 2)) << c.full;
        session.type("\r");
        const std::string result = "=" + throughPipe(kBatch, {"--digits=6"}, c.full + "-1\n").out;
        ASSERT_TRUE(session.waitFor(crlf(result)) && session.waitFor("continue...\r\n") && session.waitForLineEditor())
            << c.full;
        session.type("\r");
        ASSERT_TRUE(session.waitFor("data:\r\n") && session.waitForLineEditor());
        session.type("\x04");
        EXPECT_EQ(session.waitExit(), 0);
    }
}

// Under a locale whose character set is not UTF-8 the terminal's bytes are
// that set's characters: shown as they are, one byte a character, a control
// of the set escaped; and still the bytes that tolvanex-batch reads.
TEST_F(Typing, ALocaleThatIsNotUtf8KeepsItsBytes) {
    ASSERT_TRUE(available("pt_PT.ISO-8859-1")) << "pt_PT.ISO-8859-1 could not be built";
    const Setting inLocale("LC_ALL", "pt_PT.ISO-8859-1");
    for (const Program& program : kPrograms) {
        PtySession session(program.path, {.args = {"--warn"}});
        ASSERT_TRUE(session.waitFor(crlf(program.prompt)) && session.waitForLineEditor());
        session.type(
            "3\xf7"
            "4\xe9");  // 3÷4é in ISO-8859-1
        ASSERT_TRUE(shows(session,
                          "3\xc3\xb7"
                          "4\xc3\xa9",
                          4, "latin-1"));
        session.type("\x1b[D\x1b[D\x7f\x85");  // the ÷ goes; a C1 control comes
        ASSERT_TRUE(shows(session, "3\\x854\xc3\xa9", 5, "latin-1"));
        session.type("\x1b[F\xc3\xb7");  // UTF-8 bytes are two characters of this set
        ASSERT_TRUE(shows(session, "3\\x854\xc3\xa9\xc3\x83\xc2\xb7", 9, "latin-1"));
        session.type("\x7f");
        ASSERT_TRUE(shows(session, "3\\x854\xc3\xa9\xc3\x83", 8, "latin-1"));
        const std::string typed =
            "3\x85"
            "4\xe9\xc3";
        session.type("\r");
        ASSERT_TRUE(session.waitFor(crlf(program.pause)));
        const std::string piped = throughPipe(program.path, {"--warn"}, typed + "\n").out;
        EXPECT_TRUE(session.output().ends_with(crlf(piped.substr(program.prompt.size())))) << session.output();
        if (program.path == kEnglish) {
            EXPECT_TRUE(session.output().ends_with(crlf(batchAnswer(typed) + program.pause)));
        }
        ASSERT_TRUE(session.waitForLineEditor());
        session.type("\r");
        ASSERT_TRUE(session.waitFor("\x1b[2J" + crlf(program.prompt)) && session.waitForLineEditor());
        session.type("\x04");
        EXPECT_EQ(session.waitExit(), 0);
    }
}

}  // namespace
