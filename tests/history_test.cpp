// History kept across sessions, at a terminal: what the file holds, its
// modes, sessions at once, and history that is bad in every way we know.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "process.h"

namespace {

namespace fs = std::filesystem;
using tvxtest::PtySession;

const std::string kEnglish = TVX_CONSOLE_EN;
const std::string kPortuguese = TVX_CONSOLE_PT;
const std::string kPrompt = "Enter arithmetic data:\r\n";
const std::string kPause = "continue...\r\n";

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a state folder of its own, named by XDG_STATE_HOME.
class History : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TVX_LINE_EDITING) GTEST_SKIP() << "history is the line editor's, and this build has none";
        ::setenv("XDG_STATE_HOME", state_.c_str(), 1);
        ::unsetenv("TOLVANEX_HISTORY");
    }
    void TearDown() override {
        ::unsetenv("XDG_STATE_HOME");
        ::setenv("TOLVANEX_HISTORY", "", 1);  // as the other tests have it
    }
    fs::path file() const { return state_ / "tolvanex" / "history"; }

    // Waits for the prompt, then for the editor to have the terminal.
    static ::testing::AssertionResult ready(PtySession& s, const std::string& text = kPrompt) {
        if (!s.waitFor(text)) return ::testing::AssertionFailure() << "no \"" << text << '"';
        if (!s.waitForLineEditor()) return ::testing::AssertionFailure() << "no editor";
        return ::testing::AssertionSuccess();
    }
    // Enters a line and waits for its result and the next prompt.
    static ::testing::AssertionResult enter(PtySession& s, const std::string& keys, const std::string& result) {
        s.type(keys);
        if (!s.waitFor(result)) return ::testing::AssertionFailure() << "no " << result;
        if (!ready(s, kPause)) return ::testing::AssertionFailure() << "no pause";
        s.type("\r");
        return ready(s);
    }
    static void quit(PtySession& s) {
        s.type("\x04");
        EXPECT_EQ(s.waitExit(), 0);
    }

    tvxtest::TempFolder folder_;
    fs::path state_ = folder_.path();
};

TEST_F(History, BroughtBackInTheNextSessionByUpAndBySearch) {
    {
        PtySession first(kEnglish);
        ASSERT_TRUE(ready(first));
        ASSERT_TRUE(enter(first, "12*3\r", "=36\r\n"));
        ASSERT_TRUE(enter(first, "7+1\r", "=8\r\n"));
        first.type("1" + std::string(2000, '0') + "\r");  // refused, never kept
        ASSERT_TRUE(ready(first, kPause));
        first.type("99\r");  // a pause line, never kept
        ASSERT_TRUE(ready(first));
        quit(first);
    }
    EXPECT_EQ(contents(file()), "12*3\n7+1\n");
    EXPECT_EQ(fs::status(file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(file().parent_path()).permissions(), fs::perms::owner_all);

    PtySession second(kPortuguese);  // both programs share the file
    ASSERT_TRUE(ready(second, "Introduza dados aritmeticos:\r\n"));
    second.type("\x1b[A\r");  // Up: the last expression
    ASSERT_TRUE(second.waitFor("=8\r\n"));
    ASSERT_TRUE(ready(second, "continuar...\r\n"));
    second.type("\r");
    ASSERT_TRUE(ready(second, "Introduza dados aritmeticos:\r\n"));
    second.type(
        "\x12"
        "12");  // Ctrl-R and a few letters
    ASSERT_TRUE(second.waitFor("12*3"));
    second.type("\r");
    ASSERT_TRUE(second.waitFor("=36\r\n"));
    ASSERT_TRUE(ready(second, "continuar...\r\n"));
    second.type("\r");
    ASSERT_TRUE(ready(second, "Introduza dados aritmeticos:\r\n"));
    second.type(
        "\x12"
        "7\x07"
        "5\r");  // Ctrl-G leaves the search; the line is typed anew
    ASSERT_TRUE(second.waitFor("=5\r\n"));
}

TEST_F(History, KilledSessionKeepsWhatWasEntered) {
    {
        PtySession session(kEnglish);
        ASSERT_TRUE(ready(session));
        ASSERT_TRUE(enter(session, "5+5\r", "=10\r\n"));
        session.type("6+6");  // being typed when the session is killed
    }                         // SIGKILL
    EXPECT_EQ(contents(file()), "5+5\n");
}

TEST_F(History, SessionsAtOnceKeepEachOthersLines) {
    PtySession a(kEnglish), b(kEnglish);
    ASSERT_TRUE(ready(a));
    ASSERT_TRUE(ready(b));
    ASSERT_TRUE(enter(a, "1+1\r", "=2\r\n"));
    ASSERT_TRUE(enter(b, "2+2\r", "=4\r\n"));
    ASSERT_TRUE(enter(a, "3+3\r", "=6\r\n"));
    EXPECT_EQ(contents(file()), "1+1\n2+2\n3+3\n");
}

// Kept to the last 1,000 entries: a file one short gains the line at its
// end, in place; a full one is replaced by a new file without its first entry.
TEST_F(History, KeptToTheLastEntries) {
    fs::create_directories(file().parent_path());
    for (const int entries : {999, 1000}) {
        std::string lines;
        for (int i = 1; i <= entries; ++i) lines += std::to_string(i) + "\n";
        std::ofstream(file()) << lines;
        struct stat before {};
        ::stat(file().c_str(), &before);
        PtySession session(kEnglish);
        ASSERT_TRUE(ready(session));
        const std::string last = std::to_string(entries);
        ASSERT_TRUE(enter(session, "\x1b[A\r", "=" + last + "\r\n"));  // the file's last entry
        const std::string kept = contents(file());
        EXPECT_EQ(kept, (entries == 1000 ? lines.substr(2) : lines) + last + "\n") << entries;
        struct stat after {};
        ::stat(file().c_str(), &after);
        EXPECT_EQ(after.st_ino != before.st_ino, entries == 1000) << "appended in place, or replaced whole";
    }
}

// A file of 1,000 of the longest entries is history; one byte more cannot be.
TEST_F(History, LargestFileThatIsStillHistory) {
    fs::create_directories(file().parent_path());
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += std::string(1999, '1') + "\n";
    for (const bool larger : {false, true}) {
        std::ofstream(file(), std::ios::binary) << (larger ? "2" : "") << lines;
        PtySession session(kEnglish);
        ASSERT_TRUE(ready(session));
        ASSERT_TRUE(enter(session, "3\r", "=3\r\n"));
        quit(session);
        const bool warned = session.output().find("history not saved") != std::string::npos;
        EXPECT_EQ(warned, larger) << session.output().substr(0, 300);
        EXPECT_EQ(session.output().find("larger than a history") != std::string::npos, larger);
    }
}

struct BadCase {
    const char* what;
    std::string warning;
};

// Each gives one warning and a calculator that works, and the file as it was.
TEST_F(History, BadHistoryIsReportedOnceAndLeftAsItWas) {
    const fs::path folder = file().parent_path();
    const auto check = [&](const std::string& warning, bool bound = false) {
        const std::string before = fs::is_regular_file(file()) ? contents(file()) : "";
        PtySession session(kEnglish, "xterm", false, {}, bound);
        ASSERT_TRUE(ready(session));
        ASSERT_TRUE(enter(session, "2+3\r", "=5\r\n"));
        ASSERT_TRUE(enter(session, "\x1b[A\r", "=5\r\n"));  // history in memory
        quit(session);
        const std::string out = session.output();
        const std::string line = "tolvanex: history not saved: " + warning + "\r\n";
        EXPECT_NE(out.find(line), std::string::npos) << warning << "\n" << out;
        EXPECT_EQ(out.find(line), out.rfind(line)) << "said more than once: " << warning;
        if (fs::is_regular_file(file())) {
            EXPECT_EQ(contents(file()), before) << warning;
        }
    };
    fs::create_directories(file());  // a directory where the file should be
    check("Is a directory");
    fs::remove(file());
    std::ofstream(file(), std::ios::binary) << "1+1\n\x01\x02\xff junk\0\n" << std::string(3000, '7') << "\n";
    check("the file holds lines that are no expressions");
    fs::remove(file());
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    check("Permission denied", true);  // a folder its user may not write
    fs::permissions(folder, fs::perms::owner_all);
    ::setenv("TOLVANEX_HISTORY", (state_ / "plain" / "history").c_str(), 1);
    std::ofstream(state_ / "plain") << "a file, not a folder\n";
    check("Not a directory");  // a folder that cannot be created
}

TEST_F(History, LargestFileIsReadFromItsEndAndLeftAlone) {
    fs::create_directories(file().parent_path());
    std::string big;
    while (big.size() < 100'000'000) big += "1+2+3+4+5+6+7+8+9\n";
    big += "42\n";
    std::ofstream(file(), std::ios::binary) << big;
    PtySession session(kEnglish);
    ASSERT_TRUE(ready(session));
    ASSERT_TRUE(enter(session, "\x1b[A\r", "=42\r\n"));
    EXPECT_NE(session.output().find("tolvanex: history not saved: the file is larger than a history can be"),
              std::string::npos);
    EXPECT_EQ(fs::file_size(file()), big.size());
}

// tolvanex-pt says it in Portuguese, the system's words for the error included.
TEST_F(History, PortugueseWarning) {
    fs::create_directories(file());  // a directory where the file should be
    PtySession session(kPortuguese);
    ASSERT_TRUE(ready(session, "Introduza dados aritmeticos:\r\n"));
    quit(session);
    EXPECT_NE(session.output().find("tolvanex-pt: historico nao guardado: E uma pasta\r\n"), std::string::npos);
}

TEST_F(History, EmptySettingKeepsHistoryInMemory) {
    ::setenv("TOLVANEX_HISTORY", "", 1);
    PtySession session(kEnglish);
    ASSERT_TRUE(ready(session));
    ASSERT_TRUE(enter(session, "4*4\r", "=16\r\n"));
    ASSERT_TRUE(enter(session, "\x1b[A\r", "=16\r\n"));
    quit(session);
    EXPECT_FALSE(fs::exists(file().parent_path()));
}

TEST_F(History, NoFileWithoutATerminal) {
    const auto run = tvxtest::runPiped(kEnglish, {}, "2+2\n\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(fs::exists(file().parent_path()));
}

}  // namespace
