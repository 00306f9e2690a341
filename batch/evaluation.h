// The evaluation of one block: a function of the block and the options
// alone, run on a thread of the pool (or, with -j 1, on the reading thread).
#pragma once

#include <string>

#include "batch/block.h"
#include "batch/options.h"
#include "strings/notes.h"

namespace tvx::batch {

// The block's lines and steps in order, and the value of every line whose
// res is known: res is carried from line to line, and the leading lines that
// may read res (mayReadRes) are left pending for the blocks before. Where
// memory runs out, the lines before the one that needed it keep their
// results, and std::bad_alloc goes on.
void evaluateBlock(Block& block, const Options& options);

// One line, with its result line and its notes written into the block, and
// its value. With -t the line is rewritten by the evaluator and shown.
// `notes` and `line` are storage kept from call to call.
double evaluateLine(Block& block, Outcome& outcome, double prev, const Options& options, NoteCollector& notes,
                    std::string& line);

}  // namespace tvx::batch
