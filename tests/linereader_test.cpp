// Reading lines of any length, and telling a failed read from the end of input.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "console/linereader.h"

namespace {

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

// Every line, by readLine or by a BlockLineReader.
std::vector<Read> readAll(const std::string& input, std::size_t limit, bool blocks, bool withDescriptor) {
    std::FILE* in = streamOf(input, withDescriptor);
    tvx::BlockLineReader reader(in);
    std::vector<Read> reads;
    for (;;) {
        std::string line;
        const ReadStatus status = blocks ? reader.next(line, limit) : tvx::readLine(in, line, limit);
        reads.push_back({status, line});
        if (status == ReadStatus::end) break;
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
        tvx::BlockLineReader reader(in);
        std::string line;
        errno = 0;
        EXPECT_EQ(blocks ? reader.next(line, 10) : tvx::readLine(in, line, 10), ReadStatus::error);
        EXPECT_EQ(errno, EISDIR);
        std::fclose(in);
    }
}

}  // namespace
