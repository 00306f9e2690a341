// The blocks between the reading thread and the threads that evaluate them.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "batch/block.h"
#include "batch/options.h"
#include "batch/replay.h"
#include "batch/workpool.h"

namespace tvx::batch {

// Each block the reading thread fills goes to one of `jobs` threads (with
// -j 1, to none: the reading thread evaluates the block itself); the blocks
// come back in order and are replayed. At most twice `jobs` blocks are out
// at once (with -j 1, one), so that a thread finds the next block waiting
// when it is done with one, and one more is being read.
//
// Where memory for a block is refused, fewer blocks go out, and smaller
// ones. Where a thread runs out of memory, the blocks out give back what
// their evaluation took, and each is evaluated again by the reading thread
// in its turn. Where memory runs out there as well, the results before the
// line that needed it are written, and std::bad_alloc goes on.
class Pipeline {
public:
    explicit Pipeline(const Options& options);

    // The first block to read into: one the pipeline counts as made.
    std::unique_ptr<Block> firstBlock() const { return std::make_unique<Block>(blockRoom_); }
    // Sends `block` out to be evaluated, once fewer than the most allowed are
    // out; returns the next block to read into.
    std::unique_ptr<Block> send(std::unique_ptr<Block> block);
    // Takes back and replays every block out.
    void takeBackAll();

    // What the reading thread needs to know: the characters of lines in a
    // block, past which it goes out; the most one read takes; whether the
    // line ends of a block are counted (blocks go out to threads).
    std::size_t blockBytes() const { return blockBytes_; }
    std::size_t readBytes() const { return readBytes_; }
    bool countsLines() const { return maxSent_ > 1; }
    bool stopped() const { return replay_.stopped(); }
    int finish(bool outOfMemory) { return replay_.finish(outOfMemory); }

private:
    // What a block takes at most with lines of some characters: its text,
    // the records of its lines and their results.
    std::size_t blockNeed() const { return blockRoom_ + kBlockLines * sizeof(Outcome) + blockBytes_; }
    std::unique_ptr<Block> nextBlock();
    void shrink();
    void takeBack();

    static constexpr std::size_t kReadBytes = 65536;
    const Options& options_;
    Replay replay_;
    std::size_t blockBytes_;
    const std::size_t readBytes_;  // at most, in one read
    const std::size_t blockRoom_;
    std::size_t maxSent_;                        // blocks out to be evaluated, at most
    std::size_t blocks_ = 1;                     // made: the one being read, those out and the spare ones
    std::vector<std::unique_ptr<Block>> spare_;  // taken back, for reuse
    std::deque<std::unique_ptr<Block>> sent_;    // out to be evaluated, in order
    WorkPool pool_;                              // last, so that its threads end before the blocks go
};

}  // namespace tvx::batch
