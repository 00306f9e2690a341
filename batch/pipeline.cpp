#include "batch/pipeline.h"

#include <algorithm>
#include <new>

#include "batch/evaluation.h"
#include "console/linereader.h"

namespace tvx::batch {

Pipeline::Pipeline(const Options& options)
    : options_(options),
      replay_(options),
      blockBytes_(options.blockBytes),
      readBytes_(std::min(blockBytes_, kReadBytes)),
      // Before a read a block holds less than blockBytes_, or the kept part
      // of one line not yet ended; an -e expression adds a line at most.
      blockRoom_(std::max(blockBytes_, kMaxLine + 2) + readBytes_ + kMaxLine),
      maxSent_(options.jobs > 1 ? 2 * static_cast<std::size_t>(options.jobs) : 1),
      pool_(options.jobs > 1 ? static_cast<unsigned>(options.jobs) : 0, 2 * blockNeed()) {}

std::unique_ptr<Block> Pipeline::send(std::unique_ptr<Block> block) {
    while (sent_.size() >= maxSent_) takeBack();
    Block* out = block.get();
    out->evaluated = pool_.submit([this, out] { evaluateBlock(*out, options_); });
    sent_.push_back(std::move(block));
    // Blocks beyond two for each thread that the pool has, once it has all it gets, would only wait.
    if (!pool_.mayGrow()) maxSent_ = std::min(maxSent_, std::max<std::size_t>(1, 2 * pool_.threads()));
    return nextBlock();
}

// A block to read into: a spare one, a new one, or, where there may be no
// more, the first one out once it is taken back.
std::unique_ptr<Block> Pipeline::nextBlock() {
    for (;;) {
        if (!spare_.empty()) {
            std::unique_ptr<Block> block = std::move(spare_.back());
            spare_.pop_back();
            block->clear();
            return block;
        }
        if (blocks_ <= maxSent_ || sent_.empty()) {
            try {
                auto block = std::make_unique<Block>(blockRoom_);
                ++blocks_;
                return block;
            } catch (const std::bad_alloc&) {
                if (sent_.empty()) throw;
                shrink();
            }
        }
        takeBack();
    }
}

// Memory was refused: the spare blocks go at once, and as many as half the
// others once they are taken back; the next blocks are of the size that -j 1
// reads.
void Pipeline::shrink() {
    blocks_ -= spare_.size();
    spare_.clear();
    maxSent_ = std::max<std::size_t>(1, blocks_ / 2);
    blockBytes_ = std::min(blockBytes_, kOneJobBlock);
    pool_.stopGrowing();
}

void Pipeline::takeBack() {
    std::unique_ptr<Block> block = std::move(sent_.front());
    sent_.pop_front();
    bool again = block->again;
    if (!again) {
        try {
            block->evaluated.get();
        } catch (const std::bad_alloc&) {
            again = true;
            shrink();
            for (const std::unique_ptr<Block>& other : sent_) {
                other->evaluated.wait();
                other->again = true;
                other->restart();
            }
        }
    }
    if (again) {
        block->restart();
        try {
            evaluateBlock(*block, options_);
        } catch (const std::bad_alloc&) {
            if (!replay_.stopped()) replay_.replay(*block);  // the lines before the one that ran out
            throw;
        }
    }
    if (!replay_.stopped()) replay_.replay(*block);
    if (blocks_ > maxSent_ + 1) {
        --blocks_;
    } else {
        spare_.push_back(std::move(block));
    }
}

void Pipeline::takeBackAll() {
    while (!sent_.empty()) takeBack();
}

}  // namespace tvx::batch
