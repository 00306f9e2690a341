// Reading lines of any length, and telling a failed read from the end of input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cerrno>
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

std::vector<Read> readAllFromFile(const std::string& input, std::size_t limit) {
    // fmemopen refuses an empty buffer.
    std::FILE* in = input.empty() ? std::tmpfile() : fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    std::vector<Read> reads;
    for (;;) {
        std::string line;
        const ReadStatus status = tvx::readLine(in, line, limit);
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
    const std::string chunk(5000, '7');  // longer than a stream buffer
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
    };
    for (const LineCase& c : cases) {
        EXPECT_EQ(readAllFromFile(c.input, c.limit), c.reads) << c.input.substr(0, 20);
    }
}

// A directory opens, but reading it fails: that is no end of input.
TEST(ReadLine, FailedReadIsAnError) {
    std::FILE* in = std::fopen("/", "r");
    ASSERT_NE(in, nullptr);
    std::string line;
    errno = 0;
    EXPECT_EQ(tvx::readLine(in, line, 10), ReadStatus::error);
    EXPECT_EQ(errno, EISDIR);
    std::fclose(in);
}

}  // namespace
