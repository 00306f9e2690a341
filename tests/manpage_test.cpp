// The examples of the manual pages are what the programs really print.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"

namespace {

// Reads the example blocks of three manual pages, undoes their escapes, pipes the inputs into the
// matching program and compares what comes back with what the page shows. On the two console pages
// an example line holds both the typed text and its result, and expectResults splits them; the
// batch page holds a shell command followed by its output. Each test first asserts a least number
// of lines, because a page that cannot be opened gives an empty list, and comparing nothing with
// nothing would pass.
std::string unescape(std::string line) {
    const std::pair<std::string, std::string> escapes[] = {{"\\-", "-"}, {"\\e", "\\"}, {"\\(aq", "'"}};
    for (const auto& [from, to] : escapes) {
        // The search resumes after the replacement, so text just produced is not unescaped again
        // in the same pass: "\ee" becomes "\e" and stays so.
        for (std::size_t at = 0; (at = line.find(from, at)) != std::string::npos; at += to.size()) {
            line.replace(at, from.size(), to);
        }
    }
    return line;
}

// The lines of the example block (.EX to .EE) of a manual page, unescaped.
std::vector<std::string> exampleLines(const std::string& page) {
    std::ifstream in(std::string(TVX_MAN_DIR) + "/" + page);
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == ".EX") inside = true;
        else if (line == ".EE") inside = false;
        else if (inside) lines.push_back(unescape(line));
    }
    return lines;
}

// Each line typed in turn into `program`, with what it shows after " =".
void expectResults(const std::vector<std::string>& lines, const std::string& program) {
    std::string input, expected;
    for (const std::string& line : lines) {
        const std::size_t result = line.rfind(" =");
        ASSERT_NE(result, std::string::npos) << line;
        // The last " =" divides the line, and the padding before it is cut: in "2+3   = 5" it
        // stands at index 5, the last non-blank before it at 2, so "2+3" is typed and "= 5"
        // expected.
        input += line.substr(0, line.find_last_not_of(' ', result) + 1) + "\n\n";
        expected += line.substr(result + 1) + "\n";
    }
    std::istringstream shown(tvxtest::runPiped(program, {}, input).out);
    std::string printed;
    for (std::string line; std::getline(shown, line);) {
        // Lines that do not start with "=" are left out of the comparison.
        if (line.starts_with("=")) printed += line + "\n";
    }
    EXPECT_EQ(printed, expected);
}

TEST(ManPage, PortugueseExamples) {
    const auto lines = exampleLines("pt/tolvanex-pt.1");
    ASSERT_GE(lines.size(), 5u);
    expectResults(lines, TVX_CONSOLE_PT);
}

TEST(ManPage, CalculatorExamples) {
    const auto lines = exampleLines("tolvanex.1");
    ASSERT_GE(lines.size(), 10u);
    expectResults(lines, TVX_CONSOLE_EN);
}

TEST(ManPage, BatchExample) {
    const auto lines = exampleLines("tolvanex-batch.1");
    ASSERT_GE(lines.size(), 2u);
    const std::string command = lines[0];  // $ printf '%s\n' WORDS | tolvanex-batch -t
    const std::string head = "$ printf '%s\\n' ";
    ASSERT_EQ(command.rfind(head, 0), 0u) << command;
    ASSERT_TRUE(command.ends_with(" | tolvanex-batch -t")) << command;
    // Words are split at white space, so a quoted word of the page's command must not hold a
    // blank.
    std::istringstream words(command.substr(head.size(), command.rfind(" | ") - head.size()));
    std::string input;
    for (std::string word; words >> word;) {
        if (word.front() == '\'') word = word.substr(1, word.size() - 2);
        input += word + "\n";
    }
    std::string expected;
    // Starts at 1 because lines[0] is the command itself.
    for (std::size_t i = 1; i < lines.size(); ++i) expected += lines[i] + "\n";
    EXPECT_EQ(tvxtest::runPiped(TVX_BATCH, {"-t"}, input).out, expected);
}

}  // namespace
