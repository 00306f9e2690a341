// Input normalisation: a character sweep, the appended group "+(0)", then eight
// insertion passes in a fixed order, each run to its end before the next.
#include "evaluator/normarith.h"

#include <algorithm>
#include <cstdint>

#include "evaluator/notation.h"
#include "evaluator/passes.h"
#include "evaluator/workingtext.h"

namespace tvx {
namespace {

// The sweep (see swept()): a character's rewriting reads only it and the one
// before it, neither of which the rewriting of the one before changes.
void sweepCharacters(std::string& text) {
    // Through a pointer: a store through the string's own would make every
    // step load its size and data again.
    char* const t = text.data();
    const std::size_t n = text.size();
    for (std::size_t j = 0; j < n; ++j) {
        if (kSwept(t[j])) t[j] = swept(t[j], [&] { return j > 0 ? t[j - 1] : '\0'; });
    }
}

// The passes that can insert anything in this text. An insertion only ever adds
// pairs with "*" or "_1", which start no condition, so a pass whose pair is
// missing here finds nothing later either.
std::uint8_t passesThatMayFire(const std::string& t) {
    std::uint8_t passes = 0;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) passes |= passesOfPair(t[i], t[i + 1]);
    return passes;
}

// The columns and the observer, when normalising is observed.
struct Observation {
    Origins* origins;
    Observer* observer;
};

// A number, a lower-case "e" and what could be an exponent ("1.5e3", "1e-5"):
// the "e" is the constant, which a person may not have meant. What follows
// the "e" must be the line's own, not the appended group, which begins at
// `appended`.
void noteInsertion(Observer& observer, const std::string& text, const Origins& origins, Pos i, std::size_t appended) {
    const Chars t(text);
    if (!kDigits(t(i)) || t(i + 1) != 'e') return;
    if (static_cast<std::size_t>(i + 2) >= appended) return;
    const char after = t(i + 2);
    if (!kDigits(after) && after != '+' && after != '-') return;
    const std::size_t e = static_cast<std::size_t>(i + 1);
    observer.note({NoteKind::constantE, origins[e], {}, 0, kE, origins[e] + 1});
}

// A pass writes the text anew, copying it a block at a time just ahead of
// what the scan reads, so that an insertion moves only the few characters
// copied past it, not the rest of the line. The columns go along the same way,
// in the observed reading only: a run-time test instead of kObserved costs
// normalising a short line up to 2% more instructions.
template <bool kObserved>
class PassWriter {
public:
    static constexpr std::size_t kBlock = 64;

    PassWriter(const std::string& text, const Origins* origins, std::string& out, Origins& outOrigins)
        : text_(text), origins_(origins), out_(out), outOrigins_(outOrigins) {
        out_.clear();
        if constexpr (kObserved) outOrigins_.clear();
    }

    // The text so far; it holds every position up to `last` that the line has.
    const std::string& upTo(std::size_t last) {
        while (out_.size() <= last && copied_ < text_.size()) copyBlock();
        return out_;
    }
    void copyRest() {
        while (copied_ < text_.size()) copyBlock();
    }
    bool copiedAll() const { return copied_ == text_.size(); }
    std::size_t lineSize() const { return out_.size() + (text_.size() - copied_); }

    // An inserted character stands where the character before it came from.
    void insert(std::size_t place, std::string_view inserted) {
        out_.insert(place, inserted);
        if constexpr (kObserved) {
            const std::size_t from = place > 0 ? outOrigins_[place - 1] : outOrigins_[place];
            outOrigins_.insert(outOrigins_.begin() + static_cast<std::ptrdiff_t>(place), inserted.size(), from);
        }
    }

private:
    void copyBlock() {
        const std::size_t n = std::min(kBlock, text_.size() - copied_);
        out_.append(text_, copied_, n);
        if constexpr (kObserved) {
            const auto from = origins_->begin() + static_cast<std::ptrdiff_t>(copied_);
            outOrigins_.insert(outOrigins_.end(), from, from + static_cast<std::ptrdiff_t>(n));
        }
        copied_ += n;
    }

    const std::string& text_;
    const Origins* origins_;
    std::string& out_;
    Origins& outOrigins_;
    std::size_t copied_ = 0;  // characters of text_ already in out_
};

// Runs one pass over `text` into `out` (and `outOrigins`, when observed).
// A pass rescans from the start after every insertion. An insertion at place p
// changes only positions >= p, and the condition at j reads no further than
// j + kLookAhead, so every j < p - kLookAhead still fails as it did in the
// scan that found the match; the rescan's first match is at or after
// p - kLookAhead, and resuming there gives the same text. The scan steps over positions whose pair of neighbours
// cannot start the condition, which is then false.
template <bool kObserved>
void runPass(const std::string& text, const Pass& pass, std::uint8_t bit, const Observation& observation,
             std::string& out, Origins& outOrigins) {
    PassWriter<kObserved> writer(text, observation.origins, out, outOrigins);
    // The condition of the position the pair belongs to reads this far past the pair.
    const auto reach = static_cast<std::size_t>(kLookAhead - pass.pairStart);
    std::size_t pair = 0;  // the pair (pair, pair + 1) belongs to position pair - pairStart
    for (;;) {
        const std::string& t = writer.upTo(pair + reach);
        if (pair + 1 >= t.size()) break;
        // Up to `end`, what every pair's condition reads is already copied.
        const std::size_t end = writer.copiedAll() ? t.size() - 1 : t.size() - reach;
        while (pair < end && !(passesOfPair(t[pair], t[pair + 1]) & bit)) ++pair;
        if (pair == end) continue;
        const Pos i = static_cast<Pos>(pair) - pass.pairStart;
        if (!pass.holds(Chars(t), i)) {
            ++pair;
            continue;
        }
        const Pos place = i + pass.offset;
        if constexpr (kObserved) {
            if (observation.observer != nullptr && pass.holds == implicitProduct) {
                noteInsertion(*observation.observer, t, outOrigins, i, writer.lineSize() - kAppendedGroup.size());
            }
        }
        writer.insert(static_cast<std::size_t>(place), pass.inserted);
        pair = static_cast<std::size_t>(std::max<Pos>(0, place - kLookAhead + pass.pairStart));
    }
    writer.copyRest();
}

// The whole normalisation; the columns are kept only when they are asked for.
// What a pass writes: the text and, with an observer, its columns; kept from
// line to line, one pair a thread. Re-entry: normalising runs no other
// normalising while it has them (an observer told of an insertion must not
// evaluate a line).
struct PassBuffers {
    std::string text;
    Origins origins;
};
PassBuffers& passBuffers() {
    thread_local PassBuffers kept;
    return kept;
}

template <bool kObserved>
void normalise(std::string& text, const Observation& observation) {
    sweepCharacters(text);
    if constexpr (kObserved) {
        Origins& origins = *observation.origins;
        origins.resize(text.size());
        origins.insert(origins.end(), kAppendedGroup.size(), origins.empty() ? 1 : origins.back());
    }
    text += kAppendedGroup;
    const std::uint8_t mayFire = passesThatMayFire(text);
    PassBuffers& buffers = passBuffers();
    std::string& out = buffers.text;
    Origins& outOrigins = buffers.origins;
    for (int k = 0; k < kPassCount; ++k) {
        const auto bit = static_cast<std::uint8_t>(1u << k);
        if (!(mayFire & bit)) continue;
        runPass<kObserved>(text, kPasses[k], bit, observation, out, outOrigins);
        text.swap(out);
        if constexpr (kObserved) observation.origins->swap(outOrigins);
    }
}

}  // namespace

void normArith(std::string* text, Origins* origins, Observer* observer) {
    endAtFirstNul(text);
    if (origins == nullptr) normalise<false>(*text, Observation{nullptr, nullptr});
    else normalise<true>(*text, Observation{origins, observer});
}

}  // namespace tvx
