// History kept across sessions, at a terminal: what the file holds, its
// modes, sessions at once, and history that is bad in every way we know.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "process.h"

namespace {

namespace fs = std::filesystem;
using tvxtest::AsciiLocale;
using tvxtest::PtyOptions;
using tvxtest::PtySession;

constexpr uid_t kNobody = 65534;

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
        ::setenv("XDG_CONFIG_HOME", state_.c_str(), 1);  // no settings, where the user nobody can look
        ::unsetenv("TOLVANEX_HISTORY");
    }
    void TearDown() override {
        ::unsetenv("XDG_STATE_HOME");
        ::unsetenv("XDG_CONFIG_HOME");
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
    // One entry entered in a new session with `options`; what it said.
    static std::string session(const std::string& keys, const std::string& result, const PtyOptions& options = {}) {
        PtySession s(kEnglish, options);
        EXPECT_TRUE(ready(s));
        EXPECT_TRUE(enter(s, keys, result));
        EXPECT_TRUE(enter(s, "\x1b[A\r",
                          result));  // in the session's history, whatever the file did
        quit(s);
        return s.output();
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
        ASSERT_TRUE(enter(session, "\x1b[A\r",
                          "=" + last + "\r\n"));  // the file's last entry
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
    check((folder / "history.lock").string() + ": Permission denied",
          true);  // a folder its user may not write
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
    EXPECT_NE(session.output().find("tolvanex: history not saved: the file is "
                                    "larger than a history can be"),
              std::string::npos);
    EXPECT_EQ(fs::file_size(file()), big.size());
}

// tolvanex-pt says it in Portuguese, the system's words for the error included.
TEST_F(History, PortugueseWarning) {
    fs::create_directories(file());  // a directory where the file should be
    const AsciiLocale ascii;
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

// The one line said about history, or "" when nothing was said.
std::string historyLine(const std::string& output) {
    for (const std::string key : {"history not saved", "left out of the history"}) {
        const std::size_t at = output.find(key);
        if (at == std::string::npos) continue;
        const std::size_t from = output.rfind("tolvanex", at);
        const std::string line = output.substr(from, output.find('\n', at) - from + 1);
        EXPECT_EQ(output.find(line), output.rfind(line)) << "said more than once: " << line;
        return line;
    }
    return "";
}

void chownAll(const fs::path& path, uid_t owner) {
    ::lchown(path.c_str(), owner, owner);
    if (fs::is_directory(fs::symlink_status(path))) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) ::lchown(entry.path().c_str(), owner, owner);
    }
}

std::string numbered(int from, int to) {
    std::string lines;
    for (int i = from; i <= to; ++i) lines += std::to_string(i) + "\n";
    return lines;
}

// The second user runs the program from the build: every folder above it must
// let others through (a clone under `mktemp -d`, mode 0700, does not).
bool othersCanRun(const fs::path& program) {
    for (fs::path p = fs::absolute(program); p != p.root_path(); p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    }
    return true;
}

#define NEEDS_ROOT()                                                                                  \
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to stand for a second user (CI runs as root)"; \
    if (!othersCanRun(kEnglish)) GTEST_SKIP() << "a second user cannot reach " << kEnglish

// An entry starts on a line of its own, and a last line without its newline
// is a whole entry.
TEST_F(History, FileWithoutItsFinalNewline) {
    fs::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << "1+1\n2+2";
    PtySession s(kEnglish);
    ASSERT_TRUE(ready(s));
    ASSERT_TRUE(enter(s, "6+6\r", "=12\r\n"));
    ASSERT_TRUE(enter(s, "\x1b[A\x1b[A\r", "=4\r\n"));  // 2+2, loaded whole
    quit(s);
    EXPECT_EQ(contents(file()), "1+1\n2+2\n6+6\n2+2\n");
}

// A write cut short (a full disk; here a file size limit) is taken back
// whole and said once; the next session's entry starts on a fresh line.
TEST_F(History, ShortWriteIsTakenBack) {
    fs::create_directories(file().parent_path());
    const std::string before = std::string(90, '1') + "\n";
    std::ofstream(file(), std::ios::binary) << before;
    const std::string said = session("1+1+1+1+1+1+1+1+1+1+1+1+1+1\r", "=14\r\n", {.fileSizeLimit = 100});
    EXPECT_EQ(historyLine(said), "tolvanex: history not saved: File too large\r\n");
    EXPECT_EQ(contents(file()), before);
    session("9+9\r", "=18\r\n");
    EXPECT_EQ(contents(file()), before + "9+9\n9+9\n");
}

// Nothing but a regular file is history: no hang on a FIFO, no spin on
// /dev/zero; /dev/null, named or linked to, is no history, silently.
TEST_F(History, OnlyARegularFileIsOpened) {
    fs::create_directories(file().parent_path());
    const fs::path fifo = state_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string said;
    } cases[] = {
        {fifo, "tolvanex: history not saved: " + fifo.string() + " is not a regular file\r\n"},
        {"/dev/zero", "tolvanex: history not saved: /dev/zero is not a regular file\r\n"},
        {"/dev/null", ""},
        {file(), ""},  // a link to /dev/null
    };
    fs::create_symlink("/dev/null", file());
    for (const auto& c : cases) {
        ::setenv("TOLVANEX_HISTORY", c.path.c_str(), 1);
        EXPECT_EQ(historyLine(session("3*3\r", "=9\r\n")), c.said) << c.path;
    }
    EXPECT_TRUE(fs::is_symlink(file()));
}

// The person's own link into their dotfiles stays a link; its target takes
// the entries, and the cut to the last entries keeps the target's mode.
TEST_F(History, OwnLinkIsFollowedAndKept) {
    const fs::path dotfiles = state_ / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(file().parent_path());
    const fs::path target = dotfiles / "tolvanex-history";
    fs::create_symlink("../dotfiles/tolvanex-history", file());
    std::ofstream(target) << numbered(1, 1000);
    ::chmod(target.c_str(), 0640);
    session("5*5\r", "=25\r\n");
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(contents(target), numbered(3, 1000) + "5*5\n5*5\n");
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    std::vector<fs::path> beside;
    for (const auto& entry : fs::directory_iterator(dotfiles)) beside.push_back(entry.path());
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<fs::path>{target, target.string() + ".lock"}));
}

// A link planted by another user, or a folder another user owns or may write
// to, is neither read nor written; said once. Run as root, the other user is
// nobody; run as nobody, root's folder open to all.
TEST_F(History, ForeignPlacesAreRefused) {
    NEEDS_ROOT();
    const fs::path secret = state_ / "secret";
    std::ofstream(secret) << "7*7\n";
    ::chmod(secret.c_str(), 0600);
    const fs::path theirs = state_ / "theirs";
    fs::create_directories(theirs);
    fs::create_symlink(secret, theirs / "history");
    chownAll(theirs, kNobody);
    const fs::path sticky = state_ / "sticky";
    fs::create_directories(sticky);
    ::chmod(sticky.c_str(), 01777);
    fs::create_symlink(secret, sticky / "history");
    ::lchown((sticky / "history").c_str(), kNobody, kNobody);
    const fs::path open = state_ / "open";
    fs::create_directories(open);
    ::chmod(open.c_str(), 0777);
    const struct {
        fs::path history;
        bool asNobody;
        std::string said;
    } cases[] = {
        {theirs / "history", false, theirs.string() + " belongs to another user"},
        {sticky / "history", false, (sticky / "history").string() + " belongs to another user"},
        {open / "history", true, "others may write to " + open.string()},
        {secret, true, secret.string() + " belongs to another user"},
    };
    for (const auto& c : cases) {
        ::setenv("TOLVANEX_HISTORY", c.history.c_str(), 1);
        const std::string said = session("\x1b[A2+2\r", "=4\r\n", {.asNobody = c.asNobody});
        EXPECT_EQ(historyLine(said), "tolvanex: history not saved: " + c.said + "\r\n") << c.history;
        EXPECT_EQ(contents(secret), "7*7\n") << c.history;
        EXPECT_FALSE(fs::exists(open / "history") || fs::exists(theirs / "history.lock")) << c.history;
    }
}

// Root on a user's history (sudo -E) leaves it to them, owner and all; a
// cut to the last entries keeps the file's owner, group and mode.
TEST_F(History, OwnerGroupAndModeAreKept) {
    NEEDS_ROOT();
    fs::create_directories(file().parent_path());
    std::ofstream(file()) << numbered(1, 1000);
    chownAll(state_ / "tolvanex", kNobody);
    const std::string said = session("8+8\r", "=16\r\n");
    EXPECT_EQ(historyLine(said),
              "tolvanex: history not saved: " + file().parent_path().string() + " belongs to another user\r\n");
    EXPECT_EQ(contents(file()), numbered(1, 1000));

    session("8+8\r", "=16\r\n", {.asNobody = true});  // the user's own session
    EXPECT_EQ(contents(file()), numbered(3, 1000) + "8+8\n8+8\n");
    chownAll(state_ / "tolvanex", 0);
    ::chown(file().c_str(), 0, kNobody);
    ::chmod(file().c_str(), 0604);
    session("9+9\r", "=18\r\n");
    struct stat st {};
    ::stat(file().c_str(), &st);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(contents(file()), numbered(5, 1000) + "8+8\n8+8\n9+9\n9+9\n");
}

// Another session holding the lock makes an entry wait a moment at most:
// it is then left out of the file, said once, and kept in the session.
// Another user cannot take the lock at all.
TEST_F(History, LockHeldElsewhere) {
    fs::create_directories(file().parent_path());
    std::ofstream(file()) << "1+1\n";
    const int lock = ::open((file().string() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    {
        PtySession s(kEnglish);
        ASSERT_TRUE(ready(s));
        ASSERT_TRUE(enter(s, "2+2\r", "=4\r\n"));
        ASSERT_TRUE(enter(s, "3+3\r", "=6\r\n"));
        ASSERT_TRUE(enter(s, "\x1b[A\x1b[A\r", "=4\r\n"));
        quit(s);
        EXPECT_EQ(historyLine(s.output()),
                  "tolvanex: an entry was left out of the history file: another "
                  "session held it too long\r\n");
    }
    EXPECT_EQ(contents(file()), "1+1\n");
    ::close(lock);
    if (::geteuid() == 0) {  // nobody holds the folder, as the lock once was, and
                             // cannot open the lock file
        const std::string folder = file().parent_path();
        ::chmod(folder.c_str(), 0755);
        const pid_t holder = ::fork();
        if (holder == 0) {
            ::setgid(kNobody);
            ::setuid(kNobody);
            const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            const bool lockFileClosed = ::open((folder + "/history.lock").c_str(), O_RDONLY) < 0;
            ::_exit(fd >= 0 && ::flock(fd, LOCK_EX) == 0 && lockFileClosed && ::pause() == 0 ? 0 : 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(historyLine(session("5+5\r", "=10\r\n")), "");
        ::kill(holder, SIGKILL);
        int status = 0;
        ::waitpid(holder, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "nobody could not take the folder, or could open the lock file";
        EXPECT_EQ(contents(file()), "1+1\n5+5\n5+5\n");
    }
}

// Sessions killed while they cut the file leave no new file behind them.
TEST_F(History, KilledWhileCuttingLeavesNothing) {
    fs::create_directories(file().parent_path());
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += std::string(1998, '1') + std::to_string(i % 10) + "\n";
    std::ofstream(file()) << lines;
    for (int kill = 0; kill < 12; ++kill) {
        PtySession s(kEnglish);
        ASSERT_TRUE(ready(s));
        s.type("2+" + std::to_string(kill) + "\r");
        std::this_thread::sleep_for(std::chrono::milliseconds(kill));
    }  // SIGKILL, at one point or another of the cut
    session("3*3\r", "=9\r\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file().parent_path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"history", "history.lock"}));
    const std::string kept = contents(file());
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 1000);
    EXPECT_TRUE(kept.ends_with("\n3*3\n3*3\n"));
}

long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
    }
    return -1;
}

// A pasted line stops growing at the longest line the calculator takes and
// is refused on Enter, as from a pipe; the editor's memory stays as it was.
TEST_F(History, LongPasteIsRefusedInBoundedMemory) {
    PtySession s(kEnglish);
    ASSERT_TRUE(ready(s));
    const long before = peakKilobytes(s.pid());
    s.type("1" + std::string(200'000, '0') + "\r");
    ASSERT_TRUE(s.waitFor("Line too long: a line may hold at most 1999 characters.\r\n"));
    ASSERT_TRUE(ready(s, kPause));
    const long after = peakKilobytes(s.pid());
    EXPECT_LT(after - before, 1024) << "kB more at the peak: " << before << " then " << after;
    s.type("\r");
    ASSERT_TRUE(ready(s));
    // At the longest line taken, and one character past it.
    const std::string longest = "1" + [] {
        std::string zeros;
        for (int i = 0; i < 999; ++i) zeros += "+0";
        return zeros;
    }();
    ASSERT_EQ(longest.size(), 1999u);
    ASSERT_TRUE(enter(s, longest + "\r", "=1\r\n"));
    s.type(longest + "0\r");
    ASSERT_TRUE(s.waitFor("Line too long"));
    ASSERT_TRUE(ready(s, kPause));
    s.type("\r");
    ASSERT_TRUE(ready(s));
    quit(s);
    EXPECT_EQ(contents(file()), longest + "\n");
}

// XDG_STATE_HOME counts only as an absolute path; with no HOME either,
// history is kept in memory, and that is said once.
TEST_F(History, RelativeStateHomeIsIgnored) {
    ::setenv("XDG_STATE_HOME", "relative/state", 1);
    const std::string home = getenv("HOME") != nullptr ? getenv("HOME") : "";
    ::setenv("HOME", state_.c_str(), 1);
    session("4+4\r", "=8\r\n");
    EXPECT_EQ(contents(state_ / ".local/state/tolvanex/history"), "4+4\n4+4\n");
    ::unsetenv("HOME");
    EXPECT_EQ(historyLine(session("4+4\r", "=8\r\n")),
              "tolvanex: history not saved: neither HOME nor an absolute "
              "XDG_STATE_HOME is set\r\n");
    if (!home.empty()) ::setenv("HOME", home.c_str(), 1);
    EXPECT_FALSE(fs::exists("relative"));
}

// The value tolvanex-batch gives `line`, as the console prints it.
std::string resultOf(const std::string& line) {
    const auto run = tvxtest::runPiped(TVX_BATCH, {"--digits=6"}, line + "\n");
    return "=" + run.out.substr(0, run.out.size() - 1) + "\r\n";
}

// Entries kept as the bytes typed: UTF-8, a byte that is no UTF-8, a NUL
// typed after Ctrl-V. The next session brings each back, shown escaped where
// it must be, and evaluates it as tolvanex-batch does.
TEST_F(History, EntriesKeepTheBytesTyped) {
    ::setenv("LC_ALL", "C", 1);
    const std::string times =
                          "2\xc3\x97"
                          "3",
                      noUtf8 = "\xff", nul = std::string("7\0+1", 4);
    {
        PtySession first(kEnglish);
        ASSERT_TRUE(ready(first));
        ASSERT_TRUE(enter(first, times + "\r", resultOf(times)));
        ASSERT_TRUE(enter(first, noUtf8 + "\r", resultOf(noUtf8)));
        ASSERT_TRUE(enter(first, std::string("7\x16\0+1\r", 6), resultOf(nul)));
        quit(first);
    }
    EXPECT_EQ(contents(file()), times + "\n" + noUtf8 + "\n" + nul + "\n");
    PtySession second(kEnglish);
    ASSERT_TRUE(ready(second));
    second.type("\x1b[A");
    ASSERT_TRUE(second.waitFor("7\\0+1"));
    second.type("\x1b[A");
    ASSERT_TRUE(second.waitFor("\\xff"));
    second.type("\x1b[A");
    ASSERT_TRUE(second.waitFor(times));
    second.type("\r");
    ASSERT_TRUE(second.waitFor(resultOf(times)));
    ASSERT_TRUE(ready(second, kPause));
    second.type("\r");
    ASSERT_TRUE(ready(second));
    quit(second);
    EXPECT_EQ(historyLine(second.output()), "");
    ::unsetenv("LC_ALL");
}

// A file that mixes UTF-8, a byte that is no UTF-8, a NUL, a combining mark,
// a wide character and one line too long to be an expression: that line
// alone is left out, said once, and Up and Ctrl-R reach every other entry,
// on both sides of it.
TEST_F(History, EveryEntryAroundOneThatCannotBeShownIsBroughtBack) {
    ::setenv("LC_ALL", "C", 1);
    fs::create_directories(file().parent_path());
    const std::string nul("7\0+1", 4);
    const std::string before =
        "1+1\n3\xc3\xb7"
        "4\n\xff\n" +
        nul + "\n" + std::string(3000, '7') + "\ne\xcc\x81\n2\xc3\x97\xe4\xb8\x80\n2+2\n";
    std::ofstream(file(), std::ios::binary) << before;
    PtySession s(kEnglish);
    ASSERT_TRUE(ready(s));
    for (const std::string shown : {"2+2", "2\xc3\x97\xe4\xb8\x80", "e\xcc\x81", "7\\0+1", "\\xff",
                                    "3\xc3\xb7"
                                    "4",
                                    "1+1"}) {
        s.type("\x1b[A");
        ASSERT_TRUE(s.waitFor(shown)) << shown;
    }
    s.type("\x1b[A");  // nothing older
    ASSERT_TRUE(s.waitFor("\a"));
    s.type("\r");
    ASSERT_TRUE(s.waitFor("=2\r\n"));
    ASSERT_TRUE(ready(s, kPause));
    s.type("\r");
    ASSERT_TRUE(ready(s));
    const struct {
        std::string keys, found, line;
    } searches[] = {
        {"\x12+1", "': 1+1", "1+1"},  // the line just entered is the newest entry
        {"\x12+1\x12", "': 7\\0+1", nul},
        {"\x12\xc3\xb7",
         "': 3\xc3\xb7"
         "4",
         "3\xc3\xb7"
         "4"},
        {"\x12\xff", "': \\xff", "\xff"},
        {"\x12\xcc\x81", "': e\xcc\x81", "e\xcc\x81"},
        {"\x12\xe4\xb8\x80", "': 2\xc3\x97\xe4\xb8\x80", "2\xc3\x97\xe4\xb8\x80"},
    };
    for (const auto& search : searches) {
        s.type(search.keys);
        ASSERT_TRUE(s.waitFor(search.found)) << search.found;
        s.type("\r");
        ASSERT_TRUE(s.waitFor(resultOf(search.line))) << search.found;
        ASSERT_TRUE(ready(s, kPause));
        s.type("\r");
        ASSERT_TRUE(ready(s));
    }
    quit(s);
    EXPECT_EQ(historyLine(s.output()), "tolvanex: history not saved: the file holds lines that are no expressions\r\n");
    EXPECT_EQ(contents(file()), before);
    ::unsetenv("LC_ALL");
}

}  // namespace

namespace {

// Environment settings for the sessions started while this lives.
class Settings {
public:
    Settings(std::initializer_list<std::pair<const char*, const char*>> settings) {
        for (const auto& [name, value] : settings) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
            if (value != nullptr) ::setenv(name, value, 1);
            else ::unsetenv(name);
        }
    }
    ~Settings() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->was) ::setenv(it->name, it->value.c_str(), 1);
            else ::unsetenv(it->name);
        }
    }
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

private:
    struct Saved {
        const char* name;
        bool was;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// The names in `folder`, sorted.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Whether the session's program ends within `timeout`, reading what it
// writes meanwhile; it is left for waitExit to collect.
bool endsWithin(PtySession& s, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(s.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == s.pid()) {
            return true;
        }
        s.waitFor("\x01", std::chrono::milliseconds(20));  // text it never writes
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

// Beside the history only what the program made is ever removed: the
// person's calc.new, history.new and files of other names, some with names
// like those of the program's new files, outlast ten sessions killed while
// they cut the file (just before the new file takes the history's place, with
// unnamed files or without, or at any moment) or ending as usual; the new
// files that killed sessions leave are removed by the next session.
TEST_F(History, OnlyItsOwnLeftoversAreRemoved) {
    const fs::path docs = state_ / "docs";
    fs::create_directories(docs);
    const fs::path calc = docs / "calc";
    const Settings named{{"TOLVANEX_HISTORY", calc.c_str()}};
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += std::string(1998, '1') + std::to_string(i % 10) + "\n";
    std::ofstream(calc) << lines;
    const std::vector<std::pair<std::string, std::string>> theirs = {
        {"calc.new", "draft\n"},
        {"history.new", "1+1\n"},
        {"calc.old", lines},
        {"calc.lock~", ""},
        {"calc.tolvanex-0123456789abcdef", lines},  // a name of the program's kind, other contents
        {"calc.tolvanex-0123456789ABCDEF", "2+2\n"},
        {"calc.tolvanex-", "3+3\n"},
        {"calc.tolvanex-new", "4+4\n"},
        {"notes.txt", "5+5\n"},
    };
    for (const auto& [name, text] : theirs) std::ofstream(docs / name, std::ios::binary) << text;
    const fs::path link = docs / "calc.tolvanex-fedcba9876543210";
    fs::create_symlink("calc.new", link);
    const fs::path fifo = docs / "calc.tolvanex-00000000000000ff";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> expected = {"calc", "calc.lock", link.filename(), fifo.filename()};
    for (const auto& [name, text] : theirs) expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    const auto theirsIntact = [&](int session) {
        for (const auto& [name, text] : theirs) EXPECT_EQ(contents(docs / name), text) << name << ", " << session;
        EXPECT_TRUE(fs::is_symlink(link) && fs::read_symlink(link) == "calc.new") << session;
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo))) << session;
    };
    const std::string leftAlone =
        "was left as it is: it has the name of a new "
        "history file, but not what such a file holds";
    for (int session = 0; session < 10; ++session) {
        const int kind = session == 9 ? 3 : session % 4;
        if (kind == 3) {  // a session that ends as usual, after its entries
            const std::string said =
                this->session("3*" + std::to_string(session) + "\r", "=" + std::to_string(3 * session) + "\r\n");
            EXPECT_EQ(namesIn(docs), expected) << "session " << session;
            const std::size_t at = said.find(leftAlone);
            ASSERT_NE(at, std::string::npos) << said;
            EXPECT_EQ(at, said.rfind(leftAlone)) << "said more than once";
            const std::string start = "tolvanex: " + (docs / "calc.tolvanex-").string();
            EXPECT_EQ(said.substr(said.rfind("tolvanex: ", at), start.size()), start);
        } else {
            // A sanitizer's runtime that is a shared library then no longer comes first.
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string asanOptions =
                (asan != nullptr ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";
            const Settings faults{{"LD_PRELOAD", TVX_HISTORY_FAULTS},
                                  {"ASAN_OPTIONS", asanOptions.c_str()},
                                  {"TVXTEST_DIE_BEFORE_RENAME", kind == 2 ? nullptr : "1"},
                                  {"TVXTEST_NO_UNNAMED_FILES", kind == 1 ? "1" : nullptr}};
            PtySession s(kEnglish);
            ASSERT_TRUE(ready(s));
            // The longest entry: the new file is as large as a history can be.
            std::string longest = "2+" + std::to_string(session);
            while (longest.size() < 1999) longest += "+0";
            s.type(longest.substr(0, 1999) + "\r");
            if (kind == 2) {
                std::this_thread::sleep_for(std::chrono::milliseconds(session));
            } else {
                if (!endsWithin(s, std::chrono::seconds(30))) {
                    ADD_FAILURE() << "session " << session << " was not killed as it renamed a new file";
                    continue;
                }
                EXPECT_EQ(s.waitExit(), 128 + SIGKILL) << "session " << session;
                EXPECT_EQ(namesIn(docs).size(), expected.size() + 1) << "a new file left by session " << session;
            }
        }  // SIGKILL, at one point or another of the cut, when the session still
           // runs
        theirsIntact(session);
    }
    const std::string kept = contents(calc);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 1000);
    EXPECT_TRUE(kept.ends_with("\n3*9\n3*9\n")) << kept.substr(kept.size() - 40);
}

// What stands at the lock file's name, or keeps it from being made, is named
// with the file, in the program's language; the entry stays in the session.
// Another user's files are nobody's, made when the tests run as root.
TEST_F(History, LockFileFaultsAreNamed) {
    const AsciiLocale ascii;  // the Portuguese without accents
    NEEDS_ROOT();
    const fs::path sticky = state_ / "sticky";
    fs::create_directories(sticky);
    ::chmod(sticky.c_str(), 01777);
    const fs::path history = sticky / "h", lock = sticky / "h.lock";
    const fs::path elsewhere = state_ / "elsewhere";
    std::ofstream(elsewhere) << "";
    const auto theirs = [&lock] { ::lchown(lock.c_str(), kNobody, kNobody); };
    const struct {
        const char* what;
        std::function<void()> make;
        std::string english, portuguese;
    } cases[] = {
        {"their file",
         [&] {
             std::ofstream(lock) << "";
             theirs();
         },
         " belongs to another user", " pertence a outro utilizador"},
        {"their link",
         [&] {
             fs::create_symlink(elsewhere, lock);
             theirs();
         },
         " belongs to another user", " pertence a outro utilizador"},
        {"their FIFO",
         [&] {
             ::mkfifo(lock.c_str(), 0666);
             theirs();
         },
         " belongs to another user", " pertence a outro utilizador"},
        {"my FIFO", [&] { ::mkfifo(lock.c_str(), 0600); }, " is not a regular file", " nao e um ficheiro normal"},
        {"my link", [&] { fs::create_symlink(elsewhere, lock); }, " is not a regular file",
         " nao e um ficheiro normal"},
        {"my folder", [&] { fs::create_directory(lock); }, " is not a regular file", " nao e um ficheiro normal"},
    };
    for (const auto& c : cases) {
        for (const bool portuguese : {false, true}) {
            std::ofstream(history) << "1+1\n";
            fs::remove_all(lock);
            c.make();
            const Settings named{{"TOLVANEX_HISTORY", history.c_str()}};
            PtySession s(portuguese ? kPortuguese : kEnglish);
            const std::string prompt = portuguese ? "Introduza dados aritmeticos:\r\n" : kPrompt;
            ASSERT_TRUE(ready(s, prompt));
            s.type("2+2\r");
            ASSERT_TRUE(s.waitFor("=4\r\n"));
            ASSERT_TRUE(ready(s, portuguese ? "continuar...\r\n" : kPause));
            s.type("\r");
            ASSERT_TRUE(ready(s, prompt));  // where what was said about history shows
            quit(s);
            const std::string said = portuguese ? "tolvanex-pt: historico nao guardado: " + lock.string() + c.portuguese
                                                : "tolvanex: history not saved: " + lock.string() + c.english;
            EXPECT_NE(s.output().find(said + "\r\n"), std::string::npos) << c.what << "\n" << s.output();
            EXPECT_EQ(contents(history), "1+1\n") << c.what;
        }
    }
    // A folder the person may not write: the lock cannot be made, and a full
    // history cannot be cut where it is, as the lock is already there.
    const fs::path closed = state_ / "closed";
    fs::create_directories(closed);
    ::setenv("TOLVANEX_HISTORY", (closed / "h").c_str(), 1);
    std::ofstream(closed / "h") << numbered(1, 1000);
    ::chmod(closed.c_str(), 0555);
    for (const bool lockThere : {false, true}) {
        if (lockThere) {
            ::chmod(closed.c_str(), 0755);
            std::ofstream(closed / "h.lock") << "";
            ::chmod(closed.c_str(), 0555);
        }
        PtySession s(kEnglish, "xterm", false, {}, true);
        ASSERT_TRUE(ready(s));
        ASSERT_TRUE(enter(s, "3+3\r", "=6\r\n"));
        quit(s);
        const std::string line = historyLine(s.output());
        const std::string start =
            "tolvanex: history not saved: " + (closed / (lockThere ? "h.tolvanex-" : "h.lock")).string();
        EXPECT_TRUE(line.starts_with(start)) << line;
        EXPECT_TRUE(line.ends_with(": Permission denied\r\n")) << line;
        EXPECT_EQ(contents(closed / "h"), numbered(1, 1000));
    }
    ::chmod(closed.c_str(), 0755);
}

// A relative TOLVANEX_HISTORY or HOME would put the history wherever the
// program starts: it is ignored, as a relative XDG_STATE_HOME is, history is
// kept in memory, and that is said once, in the program's language.
TEST_F(History, RelativeSettingsAreIgnored) {
    const AsciiLocale ascii;  // the Portuguese without accents
    const fs::path start = state_ / "start";
    fs::create_directories(start);
    const struct Back {
        fs::path was = fs::current_path();
        ~Back() { fs::current_path(was); }
    } back;
    fs::current_path(start);
    const struct {
        const char *history, *state, *home;
        std::string said;
    } cases[] = {
        {"relative/h", nullptr, state_.c_str(), "TOLVANEX_HISTORY=relative/h"},
        {"~/h", nullptr, state_.c_str(), "TOLVANEX_HISTORY=~/h"},
        {nullptr, nullptr, "relhome", "HOME=relhome"},
        {nullptr, "relative/state", "relhome", "HOME=relhome"},
        {nullptr, "", ".", "HOME=."},
    };
    for (const auto& c : cases) {
        const Settings settings{{"TOLVANEX_HISTORY", c.history}, {"XDG_STATE_HOME", c.state}, {"HOME", c.home}};
        EXPECT_EQ(historyLine(session("4+4\r", "=8\r\n")),
                  "tolvanex: history not saved: " + c.said + " is not an absolute path\r\n");
        EXPECT_EQ(namesIn(start), std::vector<std::string>{}) << c.said;
    }
    {
        const Settings settings{{"XDG_STATE_HOME", nullptr}, {"HOME", "relhome"}};
        PtySession s(kPortuguese);
        ASSERT_TRUE(ready(s, "Introduza dados aritmeticos:\r\n"));
        quit(s);
        EXPECT_NE(s.output().find("tolvanex-pt: historico nao guardado: "
                                  "HOME=relhome nao e um caminho absoluto\r\n"),
                  std::string::npos)
            << s.output();
    }
    EXPECT_EQ(namesIn(start), std::vector<std::string>{});
}
