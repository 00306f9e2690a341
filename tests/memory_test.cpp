// The programs where memory runs out (a limit on the address space, as
// ulimit -v sets): the results computed before are written, one message in
// the program's language says so, and the status is 1; never an abort.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "sanitized.h"

namespace {

struct Limited {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `program` with `args` and standard input from the file `input`, its
// address space limited to `kib` KiB (none with 0), in a process group of
// its own that is killed if it has not ended within 30 seconds.
Limited runLimited(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                   rlim_t kib) {
    const tvxtest::TempFolder folder;
    const std::string out = folder.path() + "/out", err = folder.path() + "/err";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        ::dup2(::open(input.c_str(), O_RDONLY), 0);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        if (kib > 0) {
            const rlimit limit{kib << 10, kib << 10};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), contents(out), contents(err)};
}

struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string message;  // the one line on standard error
};

// Each program on lines whose memory grows at a line after the first (one
// with hundreds of notes, and for tolvanex-batch the records of a block's
// lines), under
// limits from what one short line takes to enough for every line. (Below
// that, the C++ runtime may lack the memory that it keeps at start for
// throwing an exception when none is left, and then ends the program.) Each
// run ends with the whole output, or with a part of it, whole lines, and the
// message; and some run ends part way, with the results before written.
TEST(Memory, ResultsSoFarAndAMessage) {
#if TVX_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than any limit leaves";
#endif
    const tvxtest::AsciiLocale ascii;  // tolvanex-pt's words without accents
    const tvxtest::TempFolder folder;
    std::string names;  // a note for each name
    for (int i = 0; i < 600; ++i) names += "zz+";
    names += '1';
    const std::string consoleInput = folder.path() + "/console", batchInput = folder.path() + "/batch";
    const std::string shortInput = folder.path() + "/short";
    std::ofstream(shortInput) << "1+1\n";
    std::ofstream(consoleInput) << "1+1\n\n2+2\n\n" << names << "\n\n3+3\n";
    {
        std::ofstream lines(batchInput);
        for (int i = 0; i < 8000; ++i) lines << i % 977 << "*(res+" << i % 13 << ")/7.5-1\n";
        lines << names << '\n';
        for (int i = 0; i < 8000; ++i) lines << "res+1\n";
    }
    const Case cases[] = {
        {TVX_CONSOLE_EN, {"-w"}, "tolvanex: out of memory\n"},
        {TVX_CONSOLE_PT, {"-w"}, "tolvanex-pt: memoria esgotada\n"},
        {TVX_BATCH, {"-j1", "-w"}, "tolvanex-batch: out of memory\n"},
        {TVX_BATCH, {"-j8", "-w"}, "tolvanex-batch: out of memory\n"},
    };
    for (const Case& c : cases) {
        const std::string input = c.program == TVX_BATCH ? batchInput : consoleInput;
        const Limited whole = runLimited(c.program, c.args, input, 0);
        ASSERT_EQ(whole.status, 0) << c.program;
        const std::string what = c.program + " " + c.args[0];
        rlim_t least = 2048;
        while (least < 65536 && runLimited(c.program, c.args, shortInput, least).status != 0) least += 64;
        bool partWay = false, finished = false;
        for (rlim_t kib = least; kib <= 65536 && !finished; kib += 64) {
            const Limited run = runLimited(c.program, c.args, input, kib);
            const std::string at = what + " in " + std::to_string(kib) + " KiB";
            if (run.status == 0) {
                EXPECT_EQ(run.out, whole.out) << at;
                finished = true;
                continue;
            }
            ASSERT_EQ(run.status, 1) << at << ": " << run.err;
            // The notes of tolvanex-batch -w before it, as far as they go.
            const std::size_t notes = run.err.size() - std::min(run.err.size(), c.message.size());
            EXPECT_TRUE(run.err.ends_with(c.message) && run.err.find(c.message) == notes)
                << at << ": " << run.err.substr(notes);
            EXPECT_EQ(whole.err.compare(0, notes, run.err, 0, notes), 0) << at << ": not the start of the notes";
            EXPECT_EQ(whole.out.compare(0, run.out.size(), run.out), 0) << at << ": not the start of the output";
            if (c.program == TVX_BATCH) {
                EXPECT_TRUE(run.out.empty() || run.out.back() == '\n') << at;
            }
            if (!run.out.empty()) partWay = true;
        }
        EXPECT_TRUE(finished) << what << " never had memory enough";
        EXPECT_TRUE(partWay) << what << " never ended part way, with results written";
    }
}

}  // namespace
