// Standard output of tolvanex-batch: written straight to its file
// descriptor, a text of whole lines at a time, every write checked as
// Output checks them; and where SIGTERM, SIGINT or SIGHUP stops the program,
// the line being written is finished, nothing is written after it, and the
// program ends by that signal.
#pragma once

#include <string_view>

namespace tvx {

class LineOutput {
public:
    explicit LineOutput(int fd) : fd_(fd) {}

    // Sets up the stop on those signals (those ignored at start stay so).
    static void stopAtLineEnds();

    // Each returns false once any write has failed. `text` is whole lines.
    bool write(std::string_view text);
    bool flush() { return !failed(); }  // nothing waits: every write goes out at once
    bool close();

    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
};

}  // namespace tvx
