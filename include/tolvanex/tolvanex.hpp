// Tolvanex for C++17 and later: the C interface of tolvanex.h with
// std::string_view in, std::string out and a lambda for notes. Header only;
// link with the same library. An exception thrown by the lambda reaches the
// caller of notes(), after the evaluator has finished the line.
#ifndef TOLVANEX_TOLVANEX_HPP
#define TOLVANEX_TOLVANEX_HPP

#include <tolvanex/tolvanex.h>

#include <exception>
#include <string>
#include <string_view>

namespace tolvanex {

// A line's value and the line as the evaluator rewrote it.
struct Rewritten {
    double value;
    std::string text;
};

inline double eval(std::string_view line, double prev = 0) { return tvx_eval(line.data(), line.size(), prev); }

inline double evalFlat(std::string_view line, double prev = 0) { return tvx_eval_flat(line.data(), line.size(), prev); }

inline Rewritten rewrite(std::string_view line, double prev = 0, unsigned flags = 0) {
    Rewritten r{0, std::string(line.size() + 16, '\0')};
    std::size_t length = tvx_rewrite(line.data(), line.size(), prev, flags, &r.value, r.text.data(), r.text.size());
    if (length >= r.text.size()) {
        r.text.resize(length + 1);
        length = tvx_rewrite(line.data(), line.size(), prev, flags, &r.value, r.text.data(), r.text.size());
    }
    r.text.resize(length);
    return r;
}

// Calls onNote(const tvx_note&) for each note, in column order; returns the value.
template <typename OnNote>
double notes(std::string_view line, double prev, OnNote&& onNote, unsigned flags = 0) {
    struct Context {
        OnNote& onNote;
        std::exception_ptr failure;
    } context{onNote, nullptr};
    const tvx_note_fn call = [](void* c, const tvx_note* note) {
        Context& to = *static_cast<Context*>(c);
        if (to.failure) return;
        try {
            to.onNote(*note);
        } catch (...) {
            to.failure = std::current_exception();
        }
    };
    const double value = tvx_notes(line.data(), line.size(), prev, flags, call, &context);
    if (context.failure) std::rethrow_exception(context.failure);
    return value;
}

// The sizes are this header's; a library loaded later may write more, and
// then it is asked again with the room it said it needs.
inline std::string describe(const tvx_note& note, int language = TVX_ENGLISH) {
    std::string text(TVX_DESCRIBE_SIZE(note.text_length), '\0');
    const std::size_t length = tvx_describe(&note, language, text.data(), text.size());
    if (length >= text.size()) {
        text.assign(length + 1, '\0');
        tvx_describe(&note, language, text.data(), text.size());
    }
    text.resize(length);
    return text;
}

inline std::string format(double value, int digits = TVX_FORMAT_BATCH) {
    std::string text(TVX_FORMAT_SIZE, '\0');
    const std::size_t length = tvx_format(value, digits, text.data(), text.size());
    if (length >= text.size()) {
        text.assign(length + 1, '\0');
        tvx_format(value, digits, text.data(), text.size());
    }
    text.resize(length);
    return text;
}

// Whether a note of this kind means that the line has no value (NAN).
inline bool noValue(int kind) { return tvx_note_no_value(kind) != 0; }

inline const char* version() { return tvx_version(); }

// TVX_VERSION_NUMBER of the library loaded.
inline long versionNumber() { return tvx_version_number(); }

}  // namespace tolvanex

#endif  // TOLVANEX_TOLVANEX_HPP
