// The one list of note kinds against what is written out by hand beside it:
// the kinds in man 3 tolvanex, the kinds tvx_note_no_value names there, and
// the names of the JavaScript package and its types.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "evaluator/notekinds.h"

namespace {

struct Kind {
    std::string constant;
    int number;
    std::string name;
    bool noValue;
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> list = {
#define TVX_NOTE_KIND(kind, constant, number, name, noValue, sentence) {#constant, number, name, (noValue) != 0},
        TVX_NOTE_KINDS(TVX_NOTE_KIND)
#undef TVX_NOTE_KIND
    };
    return list;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::smatch> matches(const std::string& text, const std::regex& pattern) {
    return {std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()};
}

// Every kind, by number, each in its own entry of the list.
TEST(NoteKinds, ManPageListsEveryKind) {
    const std::string page = fileText(TVX_MAN_DIR "/tolvanex.3");
    std::vector<std::pair<std::string, int>> listed, expected;
    for (const std::smatch& m : matches(page, std::regex(R"re(\n\.BR (TVX_NOTE_\w+) " \((\d+)\)"\n)re")))
        listed.emplace_back(m[1], std::stoi(m[2]));
    for (const Kind& kind : kinds()) expected.emplace_back(kind.constant, kind.number);
    EXPECT_EQ(listed, expected);
}

// The paragraph on tvx_note_no_value names the kinds that mean NAN, and only them.
TEST(NoteKinds, ManPageNamesTheKindsWithoutValue) {
    const std::string page = fileText(TVX_MAN_DIR "/tolvanex.3");
    const std::size_t from = page.find("\n.B tvx_note_no_value\nreturns");
    ASSERT_NE(from, std::string::npos);
    const std::string paragraph = page.substr(from, page.find("\n.PP", from) - from);
    std::vector<std::string> named, expected;
    for (const std::smatch& m : matches(paragraph, std::regex(R"re(TVX_NOTE_\w+)re"))) named.push_back(m[0]);
    for (const Kind& kind : kinds()) {
        if (kind.noValue) expected.push_back(kind.constant);
    }
    EXPECT_EQ(named, expected);
}

// js/src/api.js names the kinds by number, as the Python module does, and
// index.d.ts lists the same names for TypeScript.
TEST(NoteKinds, JavaScriptNames) {
    const std::string source = fileText(TVX_SOURCE_DIR "/js/src/api.js");
    std::smatch list;
    ASSERT_TRUE(std::regex_search(source, list, std::regex(R"re(const kinds = \[\s*undefined,([^\]]*)\])re")));
    std::vector<std::string> named, expected;
    const std::string names = list[1];
    for (const std::smatch& m : matches(names, std::regex(R"re("(\w+)")re"))) named.push_back(m[1]);
    for (const Kind& kind : kinds()) expected.push_back(kind.name);
    EXPECT_EQ(named, expected);
    const std::string types = fileText(TVX_SOURCE_DIR "/js/index.d.ts");
    std::smatch declared;
    ASSERT_TRUE(std::regex_search(types, declared, std::regex(R"re(export type NoteKind =([^;]*);)re")));
    const std::string typed = declared[1];
    named.clear();
    for (const std::smatch& m : matches(typed, std::regex(R"re(\| "(\w+)")re"))) named.push_back(m[1]);
    EXPECT_EQ(named, expected);
}

}  // namespace
