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
Finished runPiped(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input);

// A program in a pseudo-terminal of 80 columns by 24 lines, with TERM=xterm.
class PtySession {
public:
    explicit PtySession(const std::string& program, const char* term = "xterm");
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
    int waitExit();  // reads what is left, returns the status as runPiped does
    const std::string& output() const { return output_; }  // everything read so far
    bool canonicalEcho() const;  // the terminal in its ordinary line mode, with echo

private:
    bool readSome(std::chrono::milliseconds timeout);
    int master_ = -1;
    pid_t pid_ = -1;
    std::string output_;
    std::size_t consumed_ = 0;
};

}  // namespace tvxtest
