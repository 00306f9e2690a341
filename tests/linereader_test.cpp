// Reading lines of any length, and telling a failed read from the end of input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "console/linereader.h"
#include "tests/random_lines.h"

namespace {

static_assert(tvx::kMaxLine == tvxtest::kLongestLine, "the evaluator tests try lines as long as the programs read");

using tvx::ReadStatus;

struct Read {
    ReadStatus status;
    std::string line;
    bool operator==(const Read&) const = default;
};

// The input in a stream read through stdio (in memory), or through its
// descriptor (a temporary file).
std::FILE* streamOf(const std::string& input, bool withDescriptor) {
    if (!withDescriptor && !input.empty()) return fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    std::FILE* file = std::tmpfile();  // fmemopen refuses an empty buffer
    std::fwrite(input.data(), 1, input.size(), file);
    std::rewind(file);
    return file;
}

// Every line, by readLine, or as tolvanex-batch reads them: a block at a
// time (readSome) into KeptLines, then taken off by nextLine.
std::vector<Read> readAll(const std::string& input, std::size_t limit, bool blocks, bool withDescriptor) {
    std::FILE* in = streamOf(input, withDescriptor);
    std::vector<Read> reads;
    if (blocks) {
        tvx::KeptLines kept(limit);
        std::string text;
        static char block[65536];
        for (long n; (n = tvx::readSome(in, block, sizeof block)) > 0;) {
            text.append(block, kept.keep(block, static_cast<std::size_t>(n)));
        }
        std::string_view rest = text;
        for (;;) {
            std::string_view line;
            const ReadStatus status = tvx::nextLine(rest, limit, line);
            reads.push_back({status, std::string(line)});
            if (status == ReadStatus::end) break;
        }
    } else {
        for (;;) {
            std::string line;
            const ReadStatus status = tvx::readLine(in, line, limit);
            reads.push_back({status, line});
            if (status == ReadStatus::end) break;
        }
    }
    std::fclose(in);
    return reads;
}

struct LineCase {
    std::string input;
    std::size_t limit;
    std::vector<Read> reads;
};

TEST(ReadLine, LimitsLineEndsAndTheEnd) {
    using enum ReadStatus;
    const std::string chunk(5000, '7');   // longer than a stream buffer
    const std::string block(65535, '7');  // a line across the reader's blocks
    const LineCase cases[] = {
        {"", 5, {{end, ""}}},
        {"12345\n123456\n", 5, {{line, "12345"}, {tooLong, ""}, {end, ""}}},
        {"12345\r\n123456\r\n", 5, {{line, "12345"}, {tooLong, ""}, {end, ""}}},
        {"1234\r5\n", 5, {{tooLong, ""}, {end, ""}}},  // a CR not before the LF is a character
        {"\n\r\n", 5, {{line, ""}, {line, ""}, {end, ""}}},
        {"abc", 5, {{line, "abc"}, {end, ""}}},  // no final LF
        {"123456", 5, {{tooLong, ""}, {end, ""}}},
        {chunk + "\n1\n", 5000, {{line, chunk}, {line, "1"}, {end, ""}}},
        {chunk + "8\n1\n", 5000, {{tooLong, ""}, {line, "1"}, {end, ""}}},
        {chunk + "\r\n", 5000, {{line, chunk}, {end, ""}}},
        {"anything\nx\n", 0, {{tooLong, ""}, {tooLong, ""}, {end, ""}}},
        {block + "\r\n2\n", 70000, {{line, block}, {line, "2"}, {end, ""}}},
        {"1\n" + block + "8\r\n", 65536, {{line, "1"}, {line, block + "8"}, {end, ""}}},
        {"1\n" + block + "88\r\n", 65536, {{line, "1"}, {tooLong, ""}, {end, ""}}},
    };
    for (const LineCase& c : cases) {
        for (const bool blocks : {false, true}) {
            for (const bool withDescriptor : {false, true}) {
                EXPECT_EQ(readAll(c.input, c.limit, blocks, withDescriptor), c.reads)
                    << c.input.substr(0, 20) << (blocks ? " in blocks" : "") << (withDescriptor ? " from a file" : "");
            }
        }
    }
}

// A directory opens, but reading it fails: that is no end of input.
TEST(ReadLine, FailedReadIsAnError) {
    for (const bool blocks : {false, true}) {
        std::FILE* in = std::fopen("/", "r");
        ASSERT_NE(in, nullptr);
        std::string line;
        char block[16];
        errno = 0;
        if (blocks) EXPECT_EQ(tvx::readSome(in, block, sizeof block), -1);
        else EXPECT_EQ(tvx::readLine(in, line, 10), ReadStatus::error);
        EXPECT_EQ(errno, EISDIR);
        std::fclose(in);
    }
}

// Of a line longer than the limit, across reads, only enough is kept to tell.
TEST(KeptLines, KeepsLittleOfLongLines) {
    tvx::KeptLines kept(5);
    std::string text;
    const auto take = [&](std::string read) { text.append(read, 0, kept.keep(read.data(), read.size())); };
    take("12\n3456");
    EXPECT_EQ(text, "12\n3456");
    EXPECT_EQ(kept.unfinished(), 4u);
    take("789");
    EXPECT_EQ(text, "12\n3456789");  // 7 = the limit and two: a CR may come, then the LF
    EXPECT_EQ(kept.unfinished(), 7u);
    EXPECT_EQ(kept.unfinishedLength(), 7u);
    take("0123456789");
    EXPECT_EQ(text, "12\n3456789");
    EXPECT_EQ(kept.unfinishedLength(), 17u);
    EXPECT_FALSE(kept.atLineStart());
    take("x\nab\n");
    EXPECT_EQ(text, "12\n3456789\nab\n");
    EXPECT_TRUE(kept.atLineStart());
    take("123\n12345678\n");  // a long line within one read is kept whole
    take("1234");
    take("56\r");
    take("\n");
    EXPECT_EQ(text, "12\n3456789\nab\n123\n12345678\n123456\r\n");
    std::string_view rest = text, line;
    const ReadStatus expected[] = {ReadStatus::line,    ReadStatus::tooLong, ReadStatus::line, ReadStatus::line,
                                   ReadStatus::tooLong, ReadStatus::tooLong, ReadStatus::end};
    for (const ReadStatus status : expected) EXPECT_EQ(tvx::nextLine(rest, 5, line), status);
}

// Every LF counted, wherever it falls against the steps of sixteen
// characters, among bytes of every value, and in runs of any length.
TEST(LineEnds, CountsEveryLf) {
    std::mt19937 rng(35);
    std::uniform_int_distribution<int> byte(0, 255), coin(0, 3);
    std::string text(300, '\0');
    for (char& c : text) c = coin(rng) == 0 ? '\n' : static_cast<char>(byte(rng));
    for (std::size_t from = 0; from < 17; ++from) {
        for (std::size_t size = 0; from + size <= text.size(); ++size) {
            const std::string_view part(text.data() + from, size);
            ASSERT_EQ(tvx::lineEnds(part), static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n')))
                << from << " " << size;
        }
    }
    for (const std::size_t lfs : {15, 16, 4095, 4096, 4097, 70000}) {
        EXPECT_EQ(tvx::lineEnds(std::string(lfs, '\n')), lfs);
        EXPECT_EQ(tvx::lineEnds(std::string(lfs, '\n') + "x"), lfs);
    }
    EXPECT_EQ(tvx::lineEnds(std::string(1000, '\x8a')), 0u);  // the LF's bits and the sign bit
}

}  // namespace
