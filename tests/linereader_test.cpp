// Reading lines of any length, from a C stream and from a C++ stream alike.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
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

std::vector<Read> readAllFromStream(const std::string& input, std::size_t limit) {
    std::istringstream in(input);
    std::vector<Read> reads;
    for (;;) {
        std::string line;
        const ReadStatus status = tvx::readLine(in, line, limit);
        reads.push_back({status, line});
        if (status == ReadStatus::end) break;
    }
    return reads;
}

struct LineCase {
    std::string input;
    std::size_t limit;
    std::vector<Read> reads;
};

TEST(ReadLine, LimitsLineEndsAndTheEnd) {
    using enum ReadStatus;
    const std::string chunk(5000, '7');  // longer than the stream reader's chunk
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
        EXPECT_EQ(readAllFromFile(c.input, c.limit), c.reads) << "FILE: " << c.input.substr(0, 20);
        EXPECT_EQ(readAllFromStream(c.input, c.limit), c.reads) << "stream: " << c.input.substr(0, 20);
    }
}

}  // namespace
