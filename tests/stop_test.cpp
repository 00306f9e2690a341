// tolvanex-batch stopped by SIGTERM, SIGINT or SIGHUP while it writes: its
// output ends on a whole line, with nothing after it, and it ends by that
// signal.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>

#include "sanitized.h"

namespace {

const std::string kBatch = TVX_BATCH;

struct Stopped {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
};

// `yes res+1 | tolvanex-batch jobs`, in a process group of its own, with
// `sig` sent to the batch `delay` after its start, or after its first output
// when `afterOutput`; the group is killed if the batch has not ended 10
// seconds later.
Stopped stopAfter(const char* jobs, int sig, std::chrono::microseconds delay, bool afterOutput) {
    int feed[2], out[2];
    if (::pipe(feed) != 0 || ::pipe(out) != 0) return {};
    const auto child = [&](pid_t group, int in, int to, const char* program, const char* arg) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, group);
            for (const int s : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) ::signal(s, SIG_DFL);
            if (in >= 0) ::dup2(in, 0);
            ::dup2(to, 1);
            for (const int fd : {feed[0], feed[1], out[0], out[1]}) ::close(fd);
            ::execlp(program, program, arg, nullptr);
            ::_exit(127);
        }
        ::setpgid(pid, group == 0 ? pid : group);
        return pid;
    };
    const pid_t yes = child(0, -1, feed[1], "yes", "res+1");
    const pid_t batch = child(yes, feed[0], out[1], kBatch.c_str(), jobs);
    for (const int fd : {feed[0], feed[1], out[1]}) ::close(fd);

    Stopped stopped;
    auto start = std::chrono::steady_clock::now();
    const auto deadline = start + delay + std::chrono::seconds(10);
    bool sent = false;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (!sent && (!afterOutput || !stopped.out.empty()) && now - start >= delay) {
            ::kill(batch, sig);
            sent = true;
        }
        if (now > deadline) {
            ::kill(-yes, SIGKILL);
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, sent ? 100 : 0) <= 0) continue;
        char buffer[65536];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        if (afterOutput && stopped.out.empty()) start = std::chrono::steady_clock::now();
        stopped.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(batch, &status, 0);
    stopped.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ::kill(-yes, SIGKILL);
    ::waitpid(yes, nullptr, 0);
    return stopped;
}

// 200 stops at moments from the start to the first few thousand lines, half
// of them counted from the batch's first output, so that however slowly it
// starts many come while it writes: every output is the lines 1, 2, 3, ...
// that the run would give, each whole, and the status is that of the signal.
TEST(Stop, EndsOnAWholeLine) {
    std::mt19937 rng(30);
    // A sanitized batch takes longer to start, so its stops spread wider.
    std::uniform_int_distribution<int> micros(0, TVX_TEST_SANITIZED ? 200000 : 20000);
    std::uniform_int_distribution<int> writing(0, 5000);
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    int partWay = 0;  // stops that came after some output
    for (const char* jobs : {"-j1", "-j8"}) {
        for (int i = 0; i < 100; ++i) {
            const int sig = signals[i % 3];
            const bool afterOutput = i % 2 == 1;
            const Stopped run =
                stopAfter(jobs, sig, std::chrono::microseconds(afterOutput ? writing(rng) : micros(rng)), afterOutput);
            const std::string what = std::string(jobs) + ", signal " + std::to_string(sig) + ", run " +
                                     std::to_string(i) + (afterOutput ? ", after its first output" : "");
            EXPECT_EQ(run.status, 128 + sig) << what;
            ASSERT_TRUE(run.out.empty() || run.out.back() == '\n')
                << what << ": ends in '" << run.out.substr(run.out.size() - std::min<std::size_t>(run.out.size(), 12))
                << "'";
            std::size_t at = 0;
            for (long line = 1; at < run.out.size(); ++line) {
                const std::string expected = std::to_string(line) + '\n';
                ASSERT_EQ(run.out.compare(at, expected.size(), expected), 0) << what << ": line " << line;
                at += expected.size();
            }
            if (!run.out.empty()) ++partWay;
        }
    }
    EXPECT_GE(partWay, 100) << "too few stops came while the batch was writing";
}

}  // namespace
