// The process's private temporary folder.

#include "platform/PrivateTempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

// These tests point TMPDIR at a chosen place, make PrivateTempDir objects and look at the folders
// that result. TMPDIR belongs to the whole process, so it is set before the object is made and
// unset at the end of the test. The first object alive decides what CurrentPath returns; with no
// object, CurrentPath makes a folder itself.
TEST(PrivateTempDir, PrivateFolderUnderTmpdirRemovedWithItsContents) {
    testsupport::ScratchDir scratch;
    ASSERT_EQ(setenv("TMPDIR", scratch.Path().c_str(), 1), 0);
    // Declared outside the block so that the path can still be checked once its owner is
    // destroyed.
    std::string path;
    {
        platform::PrivateTempDir first;
        path = first.Path();
        ASSERT_FALSE(path.empty());
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(path.rfind(scratch.Path() + "/", 0), 0u);
        EXPECT_EQ(path.back(), '/');
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_EQ(info.st_uid, ::getuid());

        EXPECT_EQ(platform::PrivateTempDir::CurrentPath(), path);
        {
            platform::PrivateTempDir second;  // another object does not take over
            EXPECT_NE(second.Path(), path);
            EXPECT_EQ(platform::PrivateTempDir::CurrentPath(), path);
        }
        // A folder with a file in it makes the removal work through nested contents; rmdir alone
        // fails on a folder that is not empty.
        ASSERT_EQ(::mkdir((path + "mtmp").c_str(), 0700), 0);
        std::ofstream(path + "mtmp/page_001.bmp") << "page";
    }
    EXPECT_FALSE(testsupport::Exists(path));
    EXPECT_TRUE(scratch.List().empty());
    unsetenv("TMPDIR");
}

TEST(PrivateTempDir, UnusableTmpdirFallsBackToTmp) {
    ASSERT_EQ(setenv("TMPDIR", "/nonexistent-folder-for-vellora", 1), 0);
    platform::PrivateTempDir dir;
    EXPECT_EQ(dir.Path().rfind("/tmp/vellora-", 0), 0u);
    unsetenv("TMPDIR");
}

// Runs in a child process: the folder made on first use lives until the process ends.
TEST(PrivateTempDirDeathTest, CurrentPathWithoutAnOwnerIsStableForTheRun) {
    // This style runs the test program anew for the child, so no folder made by an earlier test is
    // current there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string path = platform::PrivateTempDir::CurrentPath();
            const bool stable = !path.empty() && testsupport::Exists(path) &&
                                platform::PrivateTempDir::CurrentPath() == path;
            std::exit(stable ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
