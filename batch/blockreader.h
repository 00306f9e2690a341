// The reading thread's side: the -e expressions and the lines of every
// source in turn, cut into blocks of whole lines.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "batch/block.h"
#include "batch/options.h"
#include "batch/pipeline.h"
#include "console/linereader.h"

namespace tvx::batch {

// Each source is read a block of bytes at a time; a block goes to the
// pipeline after its last whole line once it holds blockBytes() characters
// (or kBlockLines lines, or kBlockParts parts). Before a read that would
// wait for input, every block out is taken back, so that a line from a slow
// pipe is answered at once.
class BlockReader {
public:
    BlockReader(const Options& options, Pipeline& pipeline)
        : options_(options), pipeline_(pipeline), current_(pipeline.firstBlock()) {}

    // Every source, in order, and every block then taken back; stops early
    // where the output has failed.
    void readAll();

private:
    void addExpression(std::size_t i);
    void readFile(const std::string& name);
    void readStream(std::FILE* in, const char* name);
    void openLines(const char* name, std::size_t number, bool checked);
    void closeLines();
    void cutBlock(const KeptLines& kept, const char* name, bool openChecked);
    void add(const ReadPart& part);
    void sendOut();
    void takeBackAll();

    const Options& options_;
    Pipeline& pipeline_;
    std::unique_ptr<Block> current_;  // being read into
    bool linesOpen_ = false;          // its last part takes lines
};

}  // namespace tvx::batch
