// The storage that evaluating a line reuses from line to line, so that a line
// of usual depth allocates nothing once warmed up: one Scratch for each
// thread, the only state the evaluator keeps between calls.
//
// The re-entry rule: each part serves one step, and no step runs inside
// itself but the walk, which takes one CallStorage for each depth of nested
// calls (CallLease). Every other step finishes with its part before a step
// that uses that part again begins: normalising with its pass buffers, flat
// scanning with its lists, reduceOps with its bases, and the one pass with its
// frames, which it is done with before the general way starts on the line or
// reads a group through evalOnePassFlat. An Observer is told its notes in the
// middle of these steps, so it must not evaluate a line itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "evaluator/labelledtext.h"
#include "evaluator/observer.h"
#include "evaluator/onepass.h"
#include "evaluator/reduceops.h"

namespace tvx {

// Storage of one call of the walk: its labelled text, lists and group buffer.
struct CallStorage {
    LabelledText labelled;  // used by calls that normalise and label a text of their own
    OpLists lists;
    std::string groupText;  // the working text handed to a nested call
};

struct Scratch {
    // The walk: the storage of each depth of nested calls, and the depth now.
    std::vector<std::unique_ptr<CallStorage>> calls;
    std::size_t depth = 0;
    // Normalising: the text and the columns that a pass writes.
    std::string passText;
    Origins passOrigins;
    // Flat scanning's lists, and the bases of the power chains of reduceOps.
    OpLists flatLists;
    Reducer::Bases listBases;
    // The one pass's frames and bases.
    OnePassStorage onePass;
};

// This thread's Scratch.
inline Scratch& scratch() {
    thread_local Scratch kept;
    return kept;
}

// The walk's storage of the current depth, for as long as a call runs.
class CallLease {
public:
    CallLease() : scratch_(scratch()) {
        if (scratch_.calls.size() <= scratch_.depth) scratch_.calls.push_back(std::make_unique<CallStorage>());
        storage_ = scratch_.calls[scratch_.depth++].get();
    }
    ~CallLease() {
        // Storage of deep lines is given back once the line is done.
        if (--scratch_.depth == 0 && scratch_.calls.size() > kKeptDepths) scratch_.calls.resize(kKeptDepths);
    }
    CallLease(const CallLease&) = delete;
    CallLease& operator=(const CallLease&) = delete;

    CallStorage& operator*() const { return *storage_; }
    CallStorage* operator->() const { return storage_; }

private:
    static constexpr std::size_t kKeptDepths = 8;
    Scratch& scratch_;
    CallStorage* storage_;
};

}  // namespace tvx
