/*
 * Runs a program for the tests as a child process, with pipes or a pseudo-terminal as its standard
 * streams, and gathers its output and exit status. Each run builds the command line, forks, sets
 * up the child and executes. The run functions do all of this in one call, while a PtySession
 * keeps the program at hand between calls. There, what is read from the terminal gathers in
 * output_, consumed_ marks how far waitFor has matched, and -1 in pid_ or master_ means that the
 * process is collected or the terminal closed.
 */
#include "process.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <linux/capability.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tvxtest {
namespace {

// The command line: TVX_TEST_WRAPPER (such as a valgrind command), then the
// program and its arguments.
std::vector<std::string> commandOf(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> command;
    if (const char* wrapper = std::getenv("TVX_TEST_WRAPPER")) {
        // The wrapper is split at white space without regard to quotes: "valgrind -q" puts two
        // words before the program.
        std::istringstream words(wrapper);
        for (std::string word; words >> word;) command.push_back(word);
    }
    command.push_back(program);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

// argv points into the strings of command, which must live until the call. If execvp fails, the
// child leaves with 127, as a shell does for a command not found; _exit skips the exit handlers
// and buffered output inherited from the test process.
[[noreturn]] void exec(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// A death by signal becomes 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
int statusOf(int raw) {
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

// Makes one read. Data or an interrupted call leaves open as it was; the end of the stream or
// another error clears it.
void appendFrom(int fd, std::string& to, bool& open) {
    char buf[65536];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) to.append(buf, static_cast<std::size_t>(n));
    else if (n == 0 || errno != EINTR) open = false;
}

}  // namespace

TempFolder::TempFolder() {
    char name[] = "/tmp/tvx-test-XXXXXX";
    if (::mkdtemp(name) == nullptr) throw std::runtime_error("mkdtemp");
    ::chmod(name, 0755);  // reachable by the user nobody, where a permission test falls back to it
    path_ = name;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // A test may have taken away the owner's rights to the folder, which remove_all needs to list
    // and empty it. Errors are dropped because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

Finished runPiped(const std::string& program, const std::vector<std::string>& args, const std::string& input) {
    return runWithFaults(program, args, input, Faults{});
}

namespace {

// Collects what a pipe carries until `text` has appeared; false on timeout.
bool collectUntil(int fd, std::string& to, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool open = true;
    // The search covers all that was gathered so far, so a text that came earlier matches at once.
    // The deadline holds for the whole wait, not for each read.
    while (open && to.find(text) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        appendFrom(fd, to, open);
    }
    return to.find(text) != std::string::npos;
}

// The end comes only when every write end of the pipe is closed, so the caller must close its own
// copy first.
void collectAll(int fd, std::string& to) {
    for (bool open = true; open;) appendFrom(fd, to, open);
}

// Root without the capabilities that pass over file permissions, for the
// program it executes: they leave the bounding set, which is what root gets
// at exec. Where that is not allowed, the user nobody instead.
void dropPermissionOverride() {
    if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0) {
        return;
    }
    // The group goes first: once the user is no longer root, setgid would be refused.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
}

// A job of a tiny shell: its own process group, in the terminal's foreground.
[[noreturn]] void execAsJob(const std::vector<std::string>& command) {
    // The forking process plays the shell: it waits for the job and passes its status on. Both
    // call setpgid, so the group exists whichever runs first. The job ignores SIGTTOU while it
    // takes the foreground, since tcsetpgrp from a background group would otherwise stop it; the
    // default is restored because an ignored signal stays ignored across exec.
    const pid_t job = ::fork();
    if (job == 0) {
        ::setpgid(0, 0);
        ::signal(SIGTTOU, SIG_IGN);
        ::tcsetpgrp(STDIN_FILENO, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        exec(command);
    }
    ::setpgid(job, job);
    int raw = 0;
    while (::waitpid(job, &raw, 0) < 0 && errno == EINTR) {}
    ::_exit(statusOf(raw));
}

}  // namespace

// One loop polls all three pipes, so that neither side blocks on a full pipe while the other waits
// for it. The faults are set up in the child before exec, on its descriptors 0 to 2.
Finished runWithFaults(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                       const Faults& faults) {
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    const std::vector<std::string> command = commandOf(program, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A directory opens but cannot be read, /dev/full refuses writes with ENOSPC, and a closed
        // descriptor gives EBADF.
        if (faults.in == Faults::In::directory) ::dup2(::open("/", O_RDONLY | O_DIRECTORY), 0);
        else if (faults.in == Faults::In::closed) ::close(0);
        else ::dup2(in[0], 0);
        if (faults.out == Faults::Out::full) ::dup2(::open("/dev/full", O_WRONLY), 1);
        else if (faults.out == Faults::Out::closed) ::close(1);
        else ::dup2(out[1], 1);
        if (faults.err == Faults::Out::full) ::dup2(::open("/dev/full", O_WRONLY), 2);
        else if (faults.err == Faults::Out::closed) ::close(2);
        else ::dup2(err[1], 2);
        // A child that kept in[1] would never see the end of its own input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        ::signal(SIGPIPE, faults.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        if (faults.stackLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(faults.stackLimit), static_cast<rlim_t>(faults.stackLimit)};
            if (::setrlimit(RLIMIT_STACK, &limit) != 0) ::_exit(126);
        }
        exec(command);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored in this process, a write to a program that has closed its input fails
    // with EPIPE instead of ending the tests.
    Finished result;
    std::size_t written = 0;
    int inFd = in[1], outFd = out[0], errFd = err[0];
    if (input.empty()) ::close(inFd), inFd = -1;
    while (outFd >= 0 || errFd >= 0) {
        // poll skips a descriptor of -1. The array is built anew each round with revents zero, so
        // after an interrupted poll no branch below runs and the loop tries again.
        pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
        if (::poll(fds, 3, -1) < 0 && errno != EINTR) break;
        // Any event counts, not just POLLIN: once the writer is gone POLLHUP can come alone, and
        // the read then reports the end.
        if (outFd >= 0 && fds[0].revents) {
            bool open = true;
            appendFrom(outFd, result.out, open);
            // With readerKeeps 10 and a first read of 4096 bytes, ten are kept and the pipe is
            // closed, so a later write by the program meets a broken pipe. Zero keeps everything.
            const bool enough = faults.readerKeeps > 0 && result.out.size() >= faults.readerKeeps;
            if (enough) result.out.resize(faults.readerKeeps);
            if (!open || enough) ::close(outFd), outFd = -1;  // the reader goes away
        }
        if (errFd >= 0 && fds[1].revents) {
            bool open = true;
            appendFrom(errFd, result.err, open);
            if (!open) ::close(errFd), errFd = -1;
        }
        if (inFd >= 0 && fds[2].revents) {
            // No more than POLLOUT promises room for, so that the write never blocks.
            const ssize_t n =
                ::write(inFd, input.data() + written, std::min<std::size_t>(input.size() - written, PIPE_BUF));
            if (n > 0) written += static_cast<std::size_t>(n);
            // With a PIPE_BUF of 4096, 10000 bytes go in as 4096, 4096 and 1808. A failed write
            // ends the input early.
            if (n < 0 || written == input.size()) ::close(inFd), inFd = -1;
        }
    }
    if (inFd >= 0) ::close(inFd);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    result.status = statusOf(raw);
    return result;
}

// The program reads from the master end while this function types at the slave. Once the last
// slave descriptor closes, the program's read fails with EIO instead of returning an end of file.
Finished runWithVanishingTerminalInput(const std::string& program, const std::vector<PtyStep>& steps) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    const std::vector<std::string> command = commandOf(program, {});
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(master, 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        // A copy of slave left open in the child would keep the terminal alive after the close
        // below.
        for (int fd : {master, slave, out[0], out[1], err[0], err[1]}) ::close(fd);
        exec(command);
    }
    ::close(master);
    ::close(out[1]);
    ::close(err[1]);
    Finished result;
    for (const PtyStep& step : steps) {
        if (!collectUntil(out[0], result.out, step.waitFor)) break;
        ::write(slave, step.write.data(), step.write.size());
    }
    ::tcdrain(slave);
    ::close(slave);
    collectAll(out[0], result.out);
    collectAll(err[0], result.err);
    ::close(out[0]);
    ::close(err[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    result.status = statusOf(raw);
    return result;
}

// Sends each step only once its text has come, so answered counts the texts that appeared while
// the input was still open. The input closes after the last step, or after the first whose text
// did not come.
SlowRun runWithSlowInput(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<PtyStep>& steps) {
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
    const std::vector<std::string> command = commandOf(program, args);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
        exec(command);
    }
    for (int fd : {in[0], out[1], err[1]}) ::close(fd);
    SlowRun run;
    for (const PtyStep& step : steps) {
        if (!collectUntil(out[0], run.finished.out, step.waitFor)) break;
        ++run.answered;
        ::write(in[1], step.write.data(), step.write.size());
    }
    ::close(in[1]);
    collectAll(out[0], run.finished.out);
    collectAll(err[0], run.finished.err);
    ::close(out[0]);
    ::close(err[0]);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    run.finished.status = statusOf(raw);
    return run;
}

PtySession::PtySession(const std::string& program, const char* term, bool ownJob, const std::vector<std::string>& args,
                       bool bound) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    const std::vector<std::string> command = commandOf(program, args);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty");
    if (pid_ == 0) {
        ::setenv("TERM", term, 1);
        // This has to precede execAsJob, whose job inherits the reduced rights.
        if (bound && ::geteuid() == 0) dropPermissionOverride();
        if (ownJob) execAsJob(command);
        exec(command);
    }
}

PtySession::PtySession(const std::string& program, const PtyOptions& options) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = 80;
    std::vector<std::string> command;
    // setpriv executes the words after it as the new user, so it stands before the wrapper and the
    // program.
    if (options.asNobody) command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    if (options.unwrapped) command.push_back(program);
    if (options.unwrapped) command.insert(command.end(), options.args.begin(), options.args.end());
    else
        for (std::string& word : commandOf(program, options.args)) command.push_back(std::move(word));
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty");
    if (pid_ == 0) {
        ::setenv("TERM", options.term, 1);
        // Past the limit a write raises SIGXFSZ, which kills by default. Ignored, and exec keeps
        // it so, it lets the write fail with EFBIG.
        if (options.fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        }
        exec(command);
    }
}

bool PtySession::waitStopped(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t job = ::tcgetpgrp(master_);
        // A process group's id is its leader's pid. The third word of the stat file is the state,
        // T for stopped; splitting by words relies on a program name without spaces.
        std::ifstream stat("/proc/" + std::to_string(job) + "/stat");
        std::string pid, name, state;
        if (stat >> pid >> name >> state && state == "T") return true;
        readSome(std::chrono::milliseconds(5));
    }
    return false;
}

// The minus sign addresses the whole foreground group, not just its leader.
void PtySession::continueJob() { ::kill(-::tcgetpgrp(master_), SIGCONT); }

void PtySession::resize(unsigned short rows, unsigned short columns) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    ::ioctl(master_, TIOCSWINSZ, &size);
}

// Closing the master end hangs up the terminal. The -1 keeps the destructor from closing the
// number again and tells waitExit to stop reading.
void PtySession::hangUp() {
    ::close(master_);
    master_ = -1;
}

PtySession::~PtySession() {
    // waitExit leaves -1 here once the process is collected, so a pid that the system may have
    // given out again is not killed.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
}

bool PtySession::readSome(std::chrono::milliseconds timeout) {
    pollfd fd{master_, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(timeout.count())) <= 0) return false;
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;  // EIO once the program has closed the terminal
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
}

// Under a wrapper (valgrind) on a shared machine a program may take many
// times as long to answer; a wait then lasts longer before it fails.
std::chrono::milliseconds PtySession::patience(std::chrono::milliseconds timeout) {
    return std::getenv("TVX_TEST_WRAPPER") != nullptr ? timeout * 6 : timeout;
}

bool PtySession::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + patience(timeout);
    for (;;) {
        // Each match is used up: with "> 1> " in output_, two waits for "> " match at 0 and 3 and
        // leave consumed_ at 2 and 5. A failed wait leaves it unmoved.
        const std::size_t at = output_.find(text, consumed_);
        if (at != std::string::npos) {
            consumed_ = at + text.size();
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !readSome(left)) return false;
    }
}

// Reads what the program writes meanwhile, so that a long paste never waits
// on a program that waits for its echo to be read.
void PtySession::type(const std::string& keys) {
    // Without O_NONBLOCK a write to a full terminal would block here while the program blocks on
    // its unread echo. The old flags return at the end.
    const int flags = ::fcntl(master_, F_GETFL);
    ::fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    std::size_t done = 0;
    while (done < keys.size()) {
        const ssize_t n = ::write(master_, keys.data() + done, keys.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
        pollfd fd{master_, POLLIN | POLLOUT, 0};
        // Ten seconds with nothing to read and no room to write give up, leaving the remaining
        // keys unsent.
        if (::poll(&fd, 1, 10000) <= 0) break;
        if ((fd.revents & POLLIN) != 0) {
            char buf[4096];
            const ssize_t got = ::read(master_, buf, sizeof buf);
            if (got > 0) output_.append(buf, static_cast<std::size_t>(got));
            else if (got == 0 || errno != EAGAIN) break;
        }
    }
    ::fcntl(master_, F_SETFL, flags);
}

// A line editor turns canonical mode off to get keys one by one, so a cleared ICANON shows that it
// has taken over the terminal.
bool PtySession::waitForLineEditor(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + patience(timeout);
    while (std::chrono::steady_clock::now() < deadline) {
        termios modes{};
        if (::tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) == 0) return true;
        readSome(std::chrono::milliseconds(5));
    }
    return false;
}

bool PtySession::canonicalEcho() const {
    termios modes{};
    if (::tcgetattr(master_, &modes) != 0) return false;
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

int PtySession::waitExit() {
    // Reads on while the program runs, so that it never waits to write; one
    // that has not ended in time is killed with its process group, and its
    // status says so.
    const auto deadline = std::chrono::steady_clock::now() + patience(std::chrono::seconds(30));
    int raw = 0;
    while (::waitpid(pid_, &raw, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "the program in the terminal did not end in time; killed\n");
            ::kill(-pid_, SIGKILL);
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &raw, 0);
            break;
        }
        // A closed terminal can make readSome fail at once; the sleep keeps this loop from
        // spinning until the process ends.
        if (master_ < 0 || !readSome(std::chrono::milliseconds(20))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Output written just before the end may still wait in the terminal; it is read until 100 ms
    // pass without any.
    while (master_ >= 0 && readSome(std::chrono::milliseconds(100))) {}
    pid_ = -1;
    return statusOf(raw);
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied, since setenv may invalidate getenv's pointer. had_ tells a variable
    // that was empty from one that was not set, which the destructor must unset again.
    if (const char* was = std::getenv(name)) {
        had_ = true;
        before_ = was;
    }
    if (value == nullptr) ::unsetenv(name);
    else ::setenv(name, value, 1);
}

ScopedVariable::~ScopedVariable() {
    if (had_) ::setenv(name_.c_str(), before_.c_str(), 1);
    else ::unsetenv(name_.c_str());
}

}  // namespace tvxtest
