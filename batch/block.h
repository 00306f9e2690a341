// A block: whole lines of the input, and -e expressions, as the reading
// thread cuts them, with what a thread of the pool makes of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tvx::batch {

// -e expressions, empty files and such in one block, at most.
inline constexpr std::size_t kBlockParts = 4096;
// Lines in one block, past which it goes out after the read: a line with
// notes, or one that waits for res, keeps a record of its own until the
// block is taken back, so with -j N blocks of short lines are cut short
// (with -j 1, one block is out).
inline constexpr std::size_t kBlockLines = 16384;

// What the reading thread puts in a block, in the order -j 1 takes it.
struct ReadPart {
    enum class Kind : std::uint8_t { lines, expression, flush, failure };
    Kind kind;
    bool checked;                    // for its first line or its step: -j 1 stops there once the output has failed
    const char* name;                // the source; null for standard input read alone
    std::size_t number;              // lines: 1 where the source begins, else 0; expression: its number; failure: errno
    std::size_t begin = 0, end = 0;  // lines and expression: their text, in Block::text
    bool tooLong = false;            // expression: longer than a line may be (and no text kept)
};

// What a thread of the pool makes of a block: a run of lines with their
// results, a line with its notes, a refused line or a step, with what it
// prints.
struct Outcome {
    // results: lines of one part, one after another, evaluated without notes
    // and with all but the first checked; their result lines are [out, outEnd).
    enum class Kind : std::uint8_t { results, line, tooLong, flush, failure };
    Kind kind;
    bool checked;
    bool pending = false;  // a leading line that may read res: evaluated once res is known
    std::uint32_t part;
    std::size_t text = 0, textEnd = 0;  // the line, in Block::text
    std::size_t out = 0, outEnd = 0;    // its result line, in Block::out
    std::size_t err = 0, errEnd = 0;    // its notes, in Block::err, each "COLUMN: text" and an LF
    std::size_t lines = 1;              // results: the lines of the run
};

struct Block {
    explicit Block(std::size_t capacity) : text(std::make_unique_for_overwrite<char[]>(capacity)) {}

    std::string_view textOf(std::size_t begin, std::size_t end) const { return {text.get() + begin, end - begin}; }
    void append(std::string_view s) {
        std::memcpy(text.get() + size, s.data(), s.size());
        size += s.size();
    }

    std::vector<ReadPart> parts;
    std::vector<Outcome> outcomes;
    std::unique_ptr<char[]> text;  // lines as they were read, and -e expressions
    std::size_t size = 0;          // of text
    std::size_t lines = 0;         // line ends in text
    std::string out, err;
    bool lastKnown = false;  // whether any line was evaluated, and the value of
    double last = 0.0;       // the last: what res holds after the block
    std::future<void> evaluated;
    bool again = false;  // to be evaluated again by the reading thread: memory ran out while it was out

    void clear() {
        parts.clear();
        size = 0;
        lines = 0;
        again = false;
        outcomes.clear();
        out.clear();
        err.clear();
        lastKnown = false;
    }
    // To be evaluated again, from its first line, with the memory of what
    // was evaluated given back.
    void restart() {
        std::vector<Outcome>().swap(outcomes);
        std::string().swap(out);
        std::string().swap(err);
        lastKnown = false;
    }
};

}  // namespace tvx::batch
