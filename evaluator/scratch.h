// The storage that evaluating a line reuses from line to line, so that a line
// of usual depth allocates nothing once warmed up: one Scratch for each
// thread, the only state the evaluator keeps between calls.
//
// The re-entry rule: each part serves one step, and no step runs inside
// itself. The walk reads nested groups without nesting calls: it keeps the
// texts it has left for a group in frames of its own (WalkStorage), so that
// depth costs this storage and not the thread's stack. Every other step
// finishes with its part before a step that uses that part again begins:
// normalising with its pass buffers, flat scanning with its lists, reduceOps
// with its bases, and the one pass with its frames, which it is done with
// before the general way starts on the line or reads a group through
// evalOnePassFlat. An Observer is told its notes in the middle of these
// steps, so it must not evaluate a line itself.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "evaluator/labelledtext.h"
#include "evaluator/observer.h"
#include "evaluator/onepass.h"
#include "evaluator/readingnotes.h"
#include "evaluator/reduceops.h"

namespace tvx {

// A text that the walk normalised and labelled itself: the line, or the copy
// of a group that normalising on its own changes, and so cannot be walked in
// place.
struct CallStorage {
    LabelledText labelled;
    std::string text;  // the copy of a group's text, normalised
    Origins origins;   // with an observer, the copy's columns as typed
};

// A text that the walk is reading: a labelled text from `begin` on, `length`
// characters and then the appended group. Kept in a frame while the walk
// reads one of its groups, and taken up again with the group's value.
struct WalkFrame {
    const LabelledText* labelled = nullptr;
    std::size_t begin = 0;
    std::size_t length = 0;
    std::size_t values = 0;  // its first value and operator in the walk's lists
    std::size_t ops = 0;
    std::size_t close = 0;    // the ")" of the group being read
    bool afterGroup = false;  // the last thing read was a group
    bool ownText = false;     // labelled in a CallStorage of its own
};

// The same in a walk that an observer watches.
struct WatchedWalkFrame : WalkFrame {
    std::size_t open = 0;                    // the "(" of the group being read
    const Origins* origins = nullptr;        // the column as typed of each character of `labelled`
    std::optional<std::size_t> pendingName;  // a name passed over, told with its group's value
    std::size_t spans = 0;                   // its first value's columns in the walk's spans
};

// The walk: the texts left for a group, the lists that every text fills in
// turn (each text's part after those of the texts that it is nested in), and
// the texts labelled of their own. The frames are a deque, which grows a
// block at a time and gives each block back as the walk comes out of it.
struct WalkStorage {
    std::deque<WalkFrame> frames;
    std::deque<WatchedWalkFrame> watchedFrames;
    OpLists lists;
    std::vector<ValueSpan> spans;  // with an observer, the columns of every value of `lists`
    std::vector<std::unique_ptr<CallStorage>> calls;
    std::size_t callsInUse = 0;
    std::string flatText;  // an operand or a bracket-free group, for flat scanning
};

// A thread's storage stays small: a library loaded late (by Python) finds
// it in the few hundred bytes of static TLS that the C library keeps for
// such libraries, where a TLS descriptor reads its address in two
// instructions. Beyond them it would be allocated on first use, through a
// path that glibc 2.36 takes without saving the vector registers: a double
// that the caller holds there at that moment (`prev`) would be lost.
struct Scratch {
    std::unique_ptr<WalkStorage> walk;  // made when the thread first walks a line
    // Normalising: the text and the columns that a pass writes.
    std::string passText;
    Origins passOrigins;
    // Flat scanning's lists, and the bases of the power chains of reduceOps.
    OpLists flatLists;
    Reducer::Bases listBases;
    // The one pass's frames and bases.
    OnePassStorage onePass;
};

static_assert(sizeof(Scratch) <= 256, "the Scratch must stay within the static TLS kept for late libraries");

// This thread's Scratch.
inline Scratch& scratch() {
    thread_local Scratch kept;
    return kept;
}

}  // namespace tvx
