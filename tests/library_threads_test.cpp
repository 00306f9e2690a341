// Many threads at once through the C interface, as a host's worker pool calls
// it: each of 8 threads evaluates every line, its text, its notes and their
// sentences, and gets what one thread alone got. CI runs it under
// ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <tolvanex/tolvanex.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "random_lines.h"

namespace {

// Everything the interface tells of one line, as text, so that runs compare whole.
std::string reading(const std::string& line, double prev) {
    std::string out;
    char text[4096];
    double value = 0;
    const std::size_t length = tvx_rewrite(line.data(), line.size(), prev, 0, &value, text, sizeof text);
    out.append(text, std::min(length, sizeof text - 1));
    char number[32];
    tvx_format(tvx_eval(line.data(), line.size(), prev), TVX_FORMAT_BATCH, number, sizeof number);
    out += std::string("|") + number + '|';
    tvx_format(tvx_eval_flat(line.data(), line.size(), prev), TVX_FORMAT_CONSOLE, number, sizeof number);
    out += number;
    const auto tell = [](void* context, const tvx_note* note) {
        char sentence[512];
        std::string& to = *static_cast<std::string*>(context);
        to += '|' + std::to_string(note->kind) + ':' + std::to_string(note->column) + ':';
        tvx_describe(note, TVX_ENGLISH, sentence, sizeof sentence);
        to += sentence;
        tvx_describe(note, TVX_PORTUGUESE, sentence, sizeof sentence);
        to += sentence;
    };
    tvx_notes(line.data(), line.size(), prev, 0, tell, &out);
    return out;
}

std::vector<std::string> readings(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    double prev = 0;
    for (const std::string& line : lines) {
        out.push_back(reading(line, prev));
        prev = tvx_eval(line.data(), line.size(), prev);
    }
    return out;
}

TEST(LibraryThreads, EightThreadsGetWhatOneGets) {
    std::vector<std::string> lines = {"3,5+1", "1.5e3", "sin(30)", "((2)", "1E999", "2+3)", "lb(2", "1E-400*2"};
    std::mt19937 rng(17);
    for (int n = 0; n < 400; ++n) lines.push_back(n % 2 ? tvxtest::usualLine(rng) : tvxtest::randomNest(rng));
    const std::vector<std::string> alone = readings(lines);

    constexpr int kThreads = 8;
    std::vector<std::vector<std::string>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) got[t] = readings(lines);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(got[t].size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i)
            ASSERT_EQ(got[t][i], alone[i]) << "thread " << t << ": " << lines[i];
    }
}

}  // namespace
