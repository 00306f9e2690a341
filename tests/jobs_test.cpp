// tolvanex-batch -j N against -j 1: the same bytes on standard output and
// standard error, the same status, whatever the lines, their sources, the
// size of the blocks that the threads take, and the failures met.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "process.h"
#include "sanitized.h"

namespace {

// The bytes of a file.
std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using tvxtest::Faults;
using tvxtest::Finished;
using tvxtest::runPiped;
using tvxtest::runWithFaults;

const std::string kBatch = TVX_BATCH;
constexpr uid_t kNoOnesId = 54321;  // a user id that no account has, and so runs no process

// Lines of every kind: plain ones, ones that read res (alone and in runs
// long enough to fill blocks), ones with notes, refused ones, empty ones,
// CR LF endings; no final line ending unless `ended`.
std::string linesOf(std::mt19937& rng, std::size_t count, bool ended = true) {
    static const char* const kinds[] = {"2(1+2)^2", "1/3",     "0.1+0.2",  "res+1", "res*2",  "r[e]s/3", "3,5+1",
                                        "1.5e3",    "sin(30)", "((2)",     "1E999", "",       "_res",    "pi*res",
                                        "12.5\r",   "2^0.5",   "[res]{2}", "x",     "1E-400", "res res"};
    std::uniform_int_distribution<std::size_t> kind(0, std::size(kinds) - 1), run(0, 99), runLength(1, 300);
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t r = run(rng);
        if (r == 0) {
            text += std::string(2000 + i % 3, '1') + '\n';  // too long
        } else if (r == 1) {
            for (std::size_t n = runLength(rng); n > 0; --n) text += "res+1\n";
        } else {
            text += kinds[kind(rng)];
            text += '\n';
        }
    }
    if (!ended && !text.empty()) text.pop_back();
    return text;
}

struct Blocks {
    explicit Blocks(const std::string& lines) { ::setenv("TOLVANEX_BATCH_BLOCK_BYTES", lines.c_str(), 1); }
    ~Blocks() { ::unsetenv("TOLVANEX_BATCH_BLOCK_BYTES"); }
};

std::vector<std::string> with(std::vector<std::string> args, const std::string& jobs) {
    args.insert(args.begin(), "-j" + jobs);
    return args;
}

void expectSame(const Finished& one, const Finished& many, const std::string& what) {
    EXPECT_EQ(many.out, one.out) << what;
    EXPECT_EQ(many.err, one.err) << what;
    EXPECT_EQ(many.status, one.status) << what;
}

const std::vector<std::vector<std::string>> kOptionSets = {{}, {"-w"}, {"-t"}, {"--flat"}, {"-w", "-t", "--digits=5"}};
const char* const kBlockSizes[] = {"1", "5", "20", "100", "2000", "30000"};
const char* const kJobs[] = {"2", "3", "8"};

// Blocks hold the same lines whatever -j is, so each block size is compared
// with -j 1 at that size. Smaller blocks are also read in smaller pieces,
// which moves only the flushes before reads: the bytes stay those of the
// usual size.
TEST(Jobs, StandardInputAsWithOneJob) {
    std::mt19937 rng(26);
    const std::string input = linesOf(rng, 2500, false);
    for (const auto& options : kOptionSets) {
        const Finished usual = runPiped(kBatch, options, input);
        ASSERT_NE(usual.out, "");
        for (const char* size : kBlockSizes) {
            const Blocks blocks(size);
            const Finished one = runPiped(kBatch, options, input);
            expectSame(usual, one, std::string("-j1 in blocks of ") + size);
            for (const char* jobs : kJobs) {
                expectSame(one, runPiped(kBatch, with(options, jobs), input),
                           std::string("-j") + jobs + " blocks of " + size + " " + (options.empty() ? "" : options[0]));
            }
        }
    }
}

TEST(Jobs, FilesExpressionsAndFailuresAsWithOneJob) {
    const tvxtest::TempFolder folder;
    std::mt19937 rng(2026);
    const std::string first = folder.path() + "/first.txt", second = folder.path() + "/second.txt";
    std::ofstream(first) << linesOf(rng, 1500);
    std::ofstream(second) << linesOf(rng, 1500, false);
    const std::string input = linesOf(rng, 500);
    const std::vector<std::string> sources = {
        "-e",          "res+2", "-e",   "7",  "-e", std::string(2001, '2'), first, "/nonexistent/file",
        folder.path(), "-",     second, first};
    for (const auto& options : kOptionSets) {
        std::vector<std::string> args = options;
        args.insert(args.end(), sources.begin(), sources.end());
        const Finished usual = runPiped(kBatch, args, input);
        EXPECT_EQ(usual.status, 1);
        EXPECT_NE(usual.err.find("Is a directory"), std::string::npos) << usual.err;
        for (const char* size : {"1", "50", "65536"}) {
            const Blocks blocks(size);
            const Finished one = runPiped(kBatch, args, input);
            expectSame(usual, one, size);
            for (const char* jobs : kJobs) expectSame(one, runPiped(kBatch, with(args, jobs), input), size);
        }
    }
}

// Standard output and standard error to one place: the notes and messages
// fall between the results as they do with one job.
TEST(Jobs, InterleavingOfBothStreams) {
    std::mt19937 rng(3);
    const tvxtest::TempFolder folder;
    const std::string file = folder.path() + "/lines.txt";
    std::ofstream(file) << linesOf(rng, 3000);
    for (const std::string options : {"", "-w", "-t -w"}) {
        const std::string command = kBatch + " " + options + " JOBS " + file + " /nonexistent 2>&1";
        const auto run = [&](const std::string& jobs) {
            std::string c = command;
            c.replace(c.find("JOBS"), 4, jobs);
            return runPiped("/bin/sh", {"-c", c}, "");
        };
        const Finished usual = run("-j1");
        const Blocks blocks("30");
        const Finished one = run("-j1");
        expectSame(usual, one, options);
        for (const char* jobs : {"-j2", "-j8"}) expectSame(one, run(jobs), options + jobs);
    }
}

// A failed write stops the program at the same line, with the same messages.
TEST(Jobs, WriteFailuresAsWithOneJob) {
    std::mt19937 rng(4);
    const std::string input = linesOf(rng, 3000);
    for (const auto& options : kOptionSets) {
        Faults full;
        full.out = Faults::Out::full;
        for (const char* size : {"1", "70", "65536"}) {
            const Blocks blocks(size);
            const Finished one = runWithFaults(kBatch, options, input, full);
            EXPECT_EQ(one.status, 1);
            EXPECT_NE(one.err.find("No space left on device"), std::string::npos);
            for (const char* jobs : kJobs)
                expectSame(one, runWithFaults(kBatch, with(options, jobs), input, full), size);
        }
        Faults closed;
        closed.out = Faults::Out::closed;
        const Finished none = runWithFaults(kBatch, options, input, closed);
        for (const char* jobs : kJobs)
            expectSame(none, runWithFaults(kBatch, with(options, jobs), input, closed), jobs);
    }
}

// Each line from a pipe is answered before the next is written.
TEST(Jobs, SlowPipeLinesAnsweredAtOnce) {
    for (const char* jobs : {"-j1", "-j4"}) {
        const std::vector<tvxtest::PtyStep> steps = {
            {"", "2+3\n"}, {"5\n", "res*2\n"}, {"10\n", "1/4\n3,5\n"}, {"0.25\n3\n", ""}};
        const tvxtest::SlowRun run = tvxtest::runWithSlowInput(kBatch, {jobs}, steps);
        EXPECT_EQ(run.answered, steps.size()) << jobs;
        EXPECT_EQ(run.finished.out, "5\n10\n0.25\n3\n");
        EXPECT_EQ(run.finished.status, 0);
    }
}

TEST(Jobs, BadCountsAreRefused) {
    for (const std::string bad : {"0", "-1", "x", "", "1025", "2x"}) {
        const Finished run = runPiped(kBatch, {"-j", bad}, "1\n");
        EXPECT_EQ(run.status, 2) << bad;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("tolvanex-batch: -j takes a whole number of jobs from 1 to 1024, not '" + bad + "'", 0),
                  0u)
            << run.err;
    }
    EXPECT_EQ(runPiped(kBatch, {"--jobs=1024"}, "1\n").out, "1\n");
    EXPECT_EQ(runPiped(kBatch, {"--jobs", "1"}, "res+1\n").out, "1\n");
}

// tolvanex-batch at `program` with `args`, its standard input from the file
// `input`, its standard output to the file `out`, its standard error to `err`
// (left as it is where empty); `inChild` runs in the child before the program.
struct FileRun {
    int status = -1;   // exit status, or 128 + signal
    long peakKib = 0;  // the largest resident size
};
FileRun runFromFile(
    const std::string& program, const std::string& input, const std::vector<std::string>& args, const std::string& out,
    const std::string& err = "", const std::function<void()>& inChild = [] {}) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::open(input.c_str(), O_RDONLY), 0);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        if (!err.empty()) ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        inChild();
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), usage.ru_maxrss};
}

long peakKib(const std::string& input, const std::vector<std::string>& args) {
    const FileRun run = runFromFile(kBatch, input, args, "/dev/null");
    EXPECT_EQ(run.status, 0);
    return run.peakKib;
}

// What is read and not yet written is a few blocks for each job, not the input.
TEST(Jobs, MemoryDoesNotGrowWithTheInput) {
    const tvxtest::TempFolder folder;
    const std::string small = folder.path() + "/small", large = folder.path() + "/large";
    {
        std::ofstream s(small), l(large);
        for (int i = 0; i < 1500000; ++i) {
            const std::string line = std::to_string(i % 977) + "*(res+" + std::to_string(i % 13) + ")/7.5-1\n";
            if (i < 300000) s << line;
            l << line;
        }
    }
    for (const char* jobs : {"-j1", "-j4"}) {
        const long growth = peakKib(large, {jobs}) - peakKib(small, {jobs});
        EXPECT_LT(growth, 2048) << jobs << ": " << growth << " KiB more for five times the lines";
    }
}

// Where the system starts fewer threads than -j asks for, or none, the batch
// evaluates on those it has, with the output of -j 1. Here a user that runs
// nothing else may have `processes` at once (RLIMIT_NPROC, which binds all
// but root), the program itself among them.
TEST(Jobs, FewerThreadsThanAskedFor) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer's own threads count too";
#endif
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as a user with a process limit";
    const tvxtest::TempFolder folder;  // which the user can reach, with a copy of the program
    const std::string program = folder.path() + "/tolvanex-batch", input = folder.path() + "/lines",
                      out = folder.path() + "/out", err = folder.path() + "/err";
    std::filesystem::copy_file(kBatch, program);
    std::mt19937 rng(6);
    const std::string lines = linesOf(rng, 3000);
    std::ofstream(input) << lines;
    const Finished one = runPiped(kBatch, {"-w"}, lines);
    for (const rlim_t processes : {1, 4}) {
        for (const char* jobs : {"-j8", "-j1024"}) {
            const FileRun run = runFromFile(program, input, {jobs, "-w"}, out, err, [processes] {
                const rlimit limit{processes, processes};
                ::setrlimit(RLIMIT_NPROC, &limit);
                ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // LeakSanitizer would need a thread of its own
                if (::setgid(kNoOnesId) != 0 || ::setuid(kNoOnesId) != 0) ::_exit(126);
            });
            const std::string what = std::string(jobs) + " with " + std::to_string(processes) + " processes";
            ASSERT_EQ(run.status, one.status) << what << ": " << contents(err).substr(0, 300);
            EXPECT_TRUE(contents(out) == one.out) << what;
            EXPECT_TRUE(contents(err) == one.err) << what;
        }
    }
}

// Where the memory for N threads and their blocks is refused, the batch
// evaluates on fewer, with the output of -j 1: -j 8 in 30 MB, where it
// once ended for want of memory, and -j 1024 in 4 GiB.
TEST(Jobs, FewerThreadsWithinAMemoryLimit) {
#if TVX_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than any limit leaves";
#endif
    const tvxtest::TempFolder folder;
    const std::string input = folder.path() + "/lines", out = folder.path() + "/out", err = folder.path() + "/err";
    std::mt19937 rng(30);
    const std::string lines = linesOf(rng, 200000);
    std::ofstream(input) << lines;
    const Finished one = runPiped(kBatch, {"-w"}, lines);
    for (const auto& [jobs, kibibytes] : {std::pair{"-j8", rlim_t{30000}}, std::pair{"-j1024", rlim_t{4} << 20}}) {
        const rlim_t kib = kibibytes;  // a copy, which a lambda may capture
        const FileRun run = runFromFile(kBatch, input, {jobs, "-w"}, out, err, [kib] {
            const rlimit limit{kib << 10, kib << 10};
            ::setrlimit(RLIMIT_AS, &limit);
        });
        ASSERT_EQ(run.status, one.status) << jobs << ": " << contents(err).substr(0, 300);
        EXPECT_TRUE(contents(out) == one.out) << jobs;
        EXPECT_TRUE(contents(err) == one.err) << jobs;
    }
}

// Results go out 16384 bytes at a time, each time after the line whose
// result brings those waiting to that many; a write refused there stops the
// program before the next line. Here the first read of 64 KiB ends inside a
// line, so that the results of its last lines wait beside those of the next
// block, and the write that is refused falls on `refusedAt`: a line refused
// right after it is never reached, one line sooner it is told.
TEST(Jobs, WriteRefusedWhereResultsGoOut) {
    const tvxtest::TempFolder folder;
    const std::string input = folder.path() + "/lines", out = folder.path() + "/out", err = folder.path() + "/err";
    struct Case {
        const char* line;  // three bytes a line, with the LF
        rlim_t written;    // what the output file may hold: the writes before the refused one
        int refusedAt;     // the line after which the refused write comes
    };
    // "11\n" gives results of 3 bytes, "01\n" of 2 (the 24576th ends at 16384 waiting).
    for (const Case& c : {Case{"11", 3 * 16386, 21848}, Case{"01", 2 * 16384, 24576}}) {
        for (const int before : {c.refusedAt - 1, c.refusedAt}) {
            {
                std::ofstream lines(input);
                for (int i = 0; i < before; ++i) lines << c.line << '\n';
                lines << std::string(2000, '1') << '\n' << c.line << '\n';
            }
            for (const char* jobs : {"-j1", "-j2", "-j8"}) {
                const rlim_t bytes = c.written;
                const FileRun run = runFromFile(kBatch, input, {jobs}, out, err, [bytes] {
                    const rlimit limit{bytes, bytes};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                    ::signal(SIGXFSZ, SIG_IGN);
                });
                const std::string what = std::string(jobs) + ", the long line after " + std::to_string(before);
                const std::string said = contents(err);
                EXPECT_EQ(run.status, 1) << what;
                EXPECT_NE(said.find("write error: File too large"), std::string::npos) << what << ": " << said;
                EXPECT_EQ(said.find(std::to_string(before + 1) + ": line too long") != std::string::npos,
                          before < c.refusedAt)
                    << what << ": " << said;
                EXPECT_EQ(contents(out).size(), c.written) << what;
            }
        }
    }
}

// The mappings of the process `pid` with no access of at least `bytes`: the
// C library reserves 64 MiB of address space for each arena beside the first.
int reservesOf(pid_t pid, unsigned long bytes) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    int found = 0;
    for (std::string line; std::getline(maps, line);) {
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) == 3 && std::string(perms) == "---p" &&
            to - from >= bytes)
            ++found;
    }
    return found;
}

// Where neither the address space nor the data is limited, the threads take
// arenas of their own, and do not wait for each other's allocations; where
// either is, an arena may be refused, and all share the program's one.
TEST(Jobs, OwnArenasUnlessTheAddressSpaceIsLimited) {
#if TVX_TEST_SANITIZED || !defined(__GLIBC__)
    GTEST_SKIP() << "for the C library's own allocator";
#endif
    for (const int limitedBy : {-1, static_cast<int>(RLIMIT_AS), static_cast<int>(RLIMIT_DATA)}) {
        const bool limited = limitedBy >= 0;
        int in[2], out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            for (const int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
            for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
                const rlim_t bytes = resource == limitedBy ? rlim_t{64} << 30 : RLIM_INFINITY;
                const rlimit limit{bytes, bytes};
                if (::setrlimit(resource, &limit) != 0) ::_exit(126);
            }
            ::execl(kBatch.c_str(), kBatch.c_str(), "-j4", "-w", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::setpgid(pid, pid);
        ::close(in[0]);
        ::close(out[1]);
        // A line, evaluated by a thread of the pool; then the program waits for more.
        ASSERT_EQ(::write(in[1], "1+1\n", 4), 4);
        std::string answer;
        char buffer[64];
        pollfd p{out[0], POLLIN, 0};
        while (answer.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) break;
            answer.append(buffer, static_cast<std::size_t>(n));
        }
        const int reserves = reservesOf(pid, 32ul << 20);
        ::close(in[1]);
        ::close(out[0]);
        int status = 0;
        if (answer != "2\n") ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        const std::string what = "limit " + std::to_string(limitedBy);
        ASSERT_EQ(answer, "2\n") << what << ", status " << status;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what << ", status " << status;
        if (limited) EXPECT_EQ(reserves, 0) << what << ": an arena of its own";
        else EXPECT_GE(reserves, 1) << "no arena of its own without a limit";
    }
}

// Each line keeps a record until its block is taken back, so a block of
// short lines holds fewer bytes: empty lines take about what lines of 20
// characters take, not twenty times as much.
TEST(Jobs, ShortLinesKeepMemoryBounded) {
    const tvxtest::TempFolder folder;
    const std::string empty = folder.path() + "/empty", typical = folder.path() + "/typical";
    {
        std::ofstream e(empty), t(typical);
        e << std::string(4000000, '\n');
        for (int i = 0; i < 400000; ++i) t << std::to_string(i % 977) + "*(res+" + std::to_string(i % 13) + ")/7.5-1\n";
    }
    const long emptyKib = peakKib(empty, {"-j4"}), typicalKib = peakKib(typical, {"-j4"});
    EXPECT_LT(emptyKib, 4 * typicalKib) << emptyKib << " KiB for empty lines, " << typicalKib << " for typical ones";
}

}  // namespace
