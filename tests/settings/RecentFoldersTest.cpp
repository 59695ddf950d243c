/*
 * Checks the list of recently used output folders, first as a plain vector passed through
 * RememberFolder and then as numbered keys stored in a profile.
 */
#include "settings/RecentFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace {

using Folders = std::vector<std::string>;

TEST(RecentFolders, NewestFirstOnceEachAndEightAtMost) {
    Folders folders;
    // Ten folders go into a list that holds eight, so the two oldest, /f1/ and /f2/, drop out.
    for (int i = 1; i <= 10; ++i) {
        folders = settings::RememberFolder(folders, "/f" + std::to_string(i) + "/");
    }
    EXPECT_EQ(folders, (Folders{"/f10/", "/f9/", "/f8/", "/f7/", "/f6/", "/f5/", "/f4/", "/f3/"}));
    // Used again: to the front, not listed twice.
    folders = settings::RememberFolder(folders, "/f5/");
    EXPECT_EQ(folders, (Folders{"/f5/", "/f10/", "/f9/", "/f8/", "/f7/", "/f6/", "/f4/", "/f3/"}));
    // An empty name leaves the list unchanged.
    EXPECT_EQ(settings::RememberFolder(folders, ""), folders);
}

TEST(RecentFolders, KeptUnderKeysOfTheirOwn) {
    testsupport::ScratchDir dir;
    const settings::ProfileStore store(dir.File("Profile.ini"));
    store.WriteString("Set", "output", "/kept/");
    EXPECT_TRUE(settings::ReadRecentFolders(store).empty());
    ASSERT_TRUE(settings::WriteRecentFolders(store, {"/a/", "/b b/", "/c/"}));
    EXPECT_EQ(settings::ReadRecentFolders(store), (Folders{"/a/", "/b b/", "/c/"}));
    // Keys are numbered from 1, so the second folder is in RecentOutput2.
    EXPECT_EQ(store.GetString("Set", "RecentOutput2", ""), "/b b/");
    // A shorter list empties the keys past its end; the other keys stay as they were.
    ASSERT_TRUE(settings::WriteRecentFolders(store, {"/c/"}));
    EXPECT_EQ(settings::ReadRecentFolders(store), (Folders{"/c/"}));
    // The default "absent" separates a key that exists with an empty value from one that was never
    // written, such as RecentOutput4.
    EXPECT_EQ(store.GetString("Set", "RecentOutput3", "absent"), "");
    EXPECT_EQ(store.GetString("Set", "RecentOutput4", "absent"), "absent");
    EXPECT_EQ(store.GetString("Set", "output", ""), "/kept/");
}

}  // namespace
