// The rule for the history file's place, name by name: whose folders and
// links may lead to it, and how links, "..", missing folders and long chains
// of links are taken. The cases of another user are in history_test.cpp.
#include "console/ownedpath.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "process.h"

namespace {

namespace fs = std::filesystem;
using tvx::OwnedPath;
using Fault = OwnedPath::Fault;

// Each test starts with a temporary folder of its own that holds an empty "state". folder_ stands
// before root_ because members are initialised in the order of their declaration, and root_ is
// built from folder_'s path.
class Place : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root_ / "state"); }
    tvxtest::TempFolder folder_;
    fs::path root_ = folder_.path();
};

TEST_F(Place, FoldersAndLinks) {
    const fs::path state = root_ / "state";
    fs::create_directories(state / "dotfiles");
    // A relative target counts from the link's own folder, so this one leads to
    // state/dotfiles/history. That file is never made: a missing file at the end of a path is no
    // fault, while a missing folder is.
    fs::create_symlink("dotfiles/history", state / "link");
    fs::create_symlink(state / "dotfiles", state / "absolute");
    fs::create_directories(state / "group");
    ::chmod((state / "group").c_str(), 0770);
    // The sticky bit keeps others from renaming or removing entries they do not own; 01777 passes
    // below, while 0757 does not.
    fs::create_directories(state / "sticky");
    ::chmod((state / "sticky").c_str(), 01777);
    fs::create_directories(state / "world");
    ::chmod((state / "world").c_str(), 0757);
    std::ofstream(state / "plain") << "\n";
    const struct {
        std::string path;
        Fault fault;
        std::string where;  // the file reached, or the place of the fault
        int error = 0;
    } cases[] = {
        {"state/history", Fault::none, "state/history"},
        {"state/link", Fault::none, "state/dotfiles/history"},
        {"state/absolute/history", Fault::none, "state/dotfiles/history"},
        {"state/dotfiles/../link", Fault::none, "state/dotfiles/history"},
        {"state//./history", Fault::none, "state/history"},
        {"state/group/history", Fault::othersWrite, "state/group"},
        {"state/world/history", Fault::othersWrite, "state/world"},
        {"state/sticky/history", Fault::none, "state/sticky/history"},
        {"state/missing/history", Fault::absent, "state/missing"},
        {"state/plain/history", Fault::system, "state/plain", ENOTDIR},
        {"state/..", Fault::system, "", EISDIR},
    };
    for (const auto& c : cases) {
        const OwnedPath place = OwnedPath::reach(root_ / c.path, false);
        EXPECT_EQ(place.fault(), c.fault) << c.path;
        // An empty where leaves the place unchecked, as for "state/..", which ends at a folder.
        if (!c.where.empty()) {
            EXPECT_EQ(place.where(), (root_ / c.where).string()) << c.path;
        }
        EXPECT_EQ(place.error(), c.error) << c.path;
        if (c.fault == Fault::none) {
            // The name is that of the file reached, not the one asked for: "state/link" gives
            // "history".
            EXPECT_EQ(place.name(), fs::path(c.where).filename()) << c.path;
        }
    }
}

TEST_F(Place, RelativePathIsFromTheWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(root_);
    const OwnedPath place = OwnedPath::reach("state/history", false);
    fs::current_path(before);
    EXPECT_EQ(place.fault(), Fault::none);
    // The system reports the working folder with its links resolved, so the expected path is
    // resolved too, in case the temporary folder lies behind a link.
    EXPECT_EQ(place.where(), (fs::canonical(root_) / "state/history").string());
}

TEST_F(Place, MissingFoldersAreMadeForThePersonAlone) {
    const OwnedPath place = OwnedPath::reach(root_ / "state/a/b/history", true);
    EXPECT_EQ(place.fault(), Fault::none);
    // owner_all is 0700, and the comparison is exact: a single bit for the group or others would
    // fail it.
    EXPECT_EQ(fs::status(root_ / "state/a").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(root_ / "state/a/b").permissions(), fs::perms::owner_all);
}

// As many links on one path as the kernel follows, and no more.
TEST_F(Place, LinksFollowedAtMost40) {
    const fs::path state = root_ / "state";
    // l1 leads to l0, l2 to l1 and so on; l0 is never made. Starting at l40 follows 40 links,
    // starting at l41 one more.
    for (int i = 1; i <= 41; ++i) fs::create_symlink("l" + std::to_string(i - 1), state / ("l" + std::to_string(i)));
    EXPECT_EQ(OwnedPath::reach(state / "l40", false).fault(), Fault::none);
    const OwnedPath tooMany = OwnedPath::reach(state / "l41", false);
    EXPECT_EQ(tooMany.fault(), Fault::system);
    EXPECT_EQ(tooMany.error(), ELOOP);
}

}  // namespace
