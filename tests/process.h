// Running the programs as a person or a script does: through pipes, or in a
// pseudo-terminal that is read and typed into.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tvxtest {

struct Finished {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or 128 + signal
};

// Runs `program` with `args`, feeding `input` to its standard input.
Finished runPiped(const std::string& program, const std::vector<std::string>& args, const std::string& input);

// A new folder under /tmp, removed with all it holds when this goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Where the program's standard streams lead when something goes wrong.
struct Faults {
    enum class In { pipe, directory, closed } in = In::pipe;
    enum class Out { pipe, full, closed } out = Out::pipe;
    bool ignoreSigpipe = false;   // the program starts with SIGPIPE ignored
    std::size_t readerKeeps = 0;  // > 0: the reader goes away after this many bytes
    Out err = Out::pipe;          // standard error
    long long stackLimit = -1;    // RLIMIT_STACK in bytes, as ulimit -s gives, for its threads too
};
Finished runWithFaults(const std::string& program, const std::vector<std::string>& args, const std::string& input,
                       const Faults& faults);

// Standard input from a pseudo-terminal's master side: each step waits for
// its text on standard output (a pipe), then writes its input; after the last
// step the other side closes, and reading gives EIO.
struct PtyStep {
    std::string waitFor;
    std::string write;
};
Finished runWithVanishingTerminalInput(const std::string& program, const std::vector<PtyStep>& steps);

// Standard input from a pipe that is written a step at a time, each step once
// its text has appeared on standard output; `answered` counts the steps whose
// text came within the time allowed.
struct SlowRun {
    Finished finished;
    std::size_t answered = 0;
};
SlowRun runWithSlowInput(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<PtyStep>& steps);

// How a PtySession starts its program, beyond the usual.
struct PtyOptions {
    const char* term = "xterm";
    std::vector<std::string> args = {};
    bool asNobody = false;         // run as the user nobody (through setpriv), when the tests run as root
    long long fileSizeLimit = -1;  // RLIMIT_FSIZE in bytes, with SIGXFSZ ignored, as ulimit -f gives
    bool unwrapped = false;        // run as it is, never under TVX_TEST_WRAPPER (a shell, say)
};

// A program in a pseudo-terminal of 80 columns by 24 lines, with TERM=xterm.
class PtySession {
public:
    PtySession(const std::string& program, const PtyOptions& options);
    // With `ownJob`, the program runs as a shell runs a job: in a process group
    // of its own in the terminal's foreground, so that Ctrl-Z stops it.
    // With `bound`, a program started by root is bound by file permissions as
    // any user is, so that a folder can be closed to it.
    explicit PtySession(const std::string& program, const char* term = "xterm", bool ownJob = false,
                        const std::vector<std::string>& args = {}, bool bound = false);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Reads output until `text` has appeared after what earlier waits consumed;
    // false on timeout or end of output.
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void type(const std::string& keys);
    // Waits until the program's line editor has the terminal (no line mode), so
    // that keys typed next reach the editor and not the terminal's line discipline.
    bool waitForLineEditor(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    int waitExit();                                        // reads what is left, returns the status as runPiped does
    const std::string& output() const { return output_; }  // everything read so far
    bool canonicalEcho() const;                            // the terminal in its ordinary line mode, with echo
    bool waitStopped(std::chrono::milliseconds timeout = std::chrono::seconds(10));  // the foreground job
    void continueJob();  // SIGCONT to the foreground job, as the shell's fg does
    void resize(unsigned short rows, unsigned short columns);
    void hangUp();  // the terminal goes away: its master side closes
    pid_t pid() const { return pid_; }

private:
    static std::chrono::milliseconds patience(std::chrono::milliseconds timeout);
    bool readSome(std::chrono::milliseconds timeout);
    int master_ = -1;
    pid_t pid_ = -1;
    std::string output_;
    std::size_t consumed_ = 0;
};

// An environment variable for the programs that the test starts while this
// lives (null: unset), and as it was afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    bool had_ = false;
    std::string before_;
};

// tolvanex-pt's texts as a locale whose character set is not UTF-8 has them:
// without accents.
struct AsciiLocale {
    ScopedVariable all{"LC_ALL", "C"};
};

}  // namespace tvxtest
