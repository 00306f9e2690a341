// The output of tolvanex-batch, in the order -j 1 gives it: each block, once
// taken back, replayed line by line and step by step.
#pragma once

#include <cstddef>
#include <string>

#include "batch/block.h"
#include "batch/lineoutput.h"
#include "batch/options.h"
#include "strings/notes.h"

namespace tvx::batch {

// Runs on the reading thread. Every line and step of a block goes to the
// output as -j 1 meets it: results, notes, refusals, failures, and the
// flush before each read at a line's start; so both streams get the same
// bytes in the same order, with the same status, also when a write fails.
class Replay {
public:
    explicit Replay(const Options& options);

    // The leading lines that read res, now that it is known, and every line
    // and step of `block` in order. The results of lines without notes go on
    // in runs, written where -j 1 writes them.
    void replay(Block& block);

    // The output failed: nothing more is to be read or written.
    bool stopped() const { return stopped_; }

    // The results not yet written, then standard output closed and every
    // failure told; the exit status.
    int finish(bool outOfMemory);

private:
    bool takeRun(const Block& block, const Outcome& run, std::size_t& taken);
    // Kept in the replay's loop (it is defined in replay.cpp, which alone
    // calls it): out of line it costs a line that reads res 22 instructions.
    [[gnu::always_inline]] inline void emit(const Block& block, const Outcome& outcome, const char* name);
    void refuseLine(const char* name, std::size_t number);
    void reportFailure(const ReadPart& part);
    void handOver();
    void writeResults();

    static constexpr std::size_t kResultBlock = 16384;
    const Options& options_;
    LineOutput out_;
    std::string results_;  // written a block at a time, and all before a wait or a message
    NoteCollector notes_;  // for the pending lines
    std::string line_;
    std::size_t number_ = 0;  // of the line replayed last, in its source
    double prev_ = 0.0;
    bool failed_ = false;
    bool stopped_ = false;
};

}  // namespace tvx::batch
