// The system's words for an error, in each language.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "strings/language.h"

namespace {

TEST(ErrorWords, PortugueseForTheCommonErrorsAndTheCLibraryForTheRest) {
    const int common[] = {ENOSPC, EPIPE,   EBADF, EACCES, EPERM, ENOENT,
                          EISDIR, ENOTDIR, EIO,   EROFS,  ELOOP, ENAMETOOLONG};
    std::set<std::string> told;
    for (const int error : common) {
        const std::string english = tvx::errorWords(error, tvx::kEnglish);
        const std::string portuguese = tvx::errorWords(error, tvx::kPortuguese);
        EXPECT_EQ(english, std::strerror(error));
        EXPECT_NE(portuguese, english) << english;
        told.insert(portuguese);
    }
    EXPECT_EQ(told.size(), std::size(common));  // no two errors told alike
    EXPECT_STREQ(tvx::errorWords(ENOSPC, tvx::kPortuguese), "Nao ha espaco livre no dispositivo");
    for (const int rare : {EEXIST, EAGAIN, 0, 100000}) {
        const std::string portuguese = tvx::errorWords(rare, tvx::kPortuguese);
        EXPECT_EQ(portuguese, std::strerror(rare)) << rare;  // strerror may reuse its buffer
    }
}

}  // namespace
