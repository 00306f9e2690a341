// Numbers read alike under every locale: a host program that sets one with a
// decimal comma gets the values the programs give. The locale is built with
// localedef into a folder of the test's own (LOCPATH), so the machine needs
// no locale installed; it is set for the whole process, hence a program of
// its own.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include "evaluator/evaluator.h"

namespace {

const char* const kLines[] = {
    "1.5E999", "2.5E-400", "_1.5E999", "1.25+2.5*4", "3,5+1", "1.5E3", "0.1E-320", "123456789012345678.5", "2^0.5",
};

class CommaLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* line : kLines) inC().push_back(tvx::evalLine(line, 0));
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("tvx-locale-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string command =
            "localedef -i pt_PT -f UTF-8 " + (dir / "pt_PT.UTF-8").string() + " >/dev/null 2>&1";
        std::system(command.c_str());  // warnings give a non-zero status; whether it took shows below
        setenv("LOCPATH", dir.c_str(), 1);
        set = std::setlocale(LC_ALL, "pt_PT.UTF-8") != nullptr;
        std::filesystem::remove_all(dir);  // loaded now
    }

    static std::vector<double>& inC() {
        static std::vector<double> values;
        return values;
    }
    static inline bool set = false;
};

TEST_F(CommaLocale, IsInForce) {
    ASSERT_TRUE(set) << "localedef could not build pt_PT.UTF-8 (is the package locales installed?)";
    EXPECT_EQ(std::strtod("2,5", nullptr), 2.5);  // the host's own reading follows it
}

TEST_F(CommaLocale, NumbersReadAsInTheCLocale) {
    ASSERT_TRUE(set);
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(tvx::evalLine("1.5E999", 0), inf);
    EXPECT_EQ(tvx::evalLine("2.5E-400", 0), 0.0);
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
        EXPECT_EQ(tvx::evalLine(kLines[i], 0), inC()[i]) << kLines[i];
        std::string text = kLines[i];
        EXPECT_EQ(tvx::evalArith(std::string(text), 0, text), inC()[i]) << kLines[i];
    }
}

}  // namespace
