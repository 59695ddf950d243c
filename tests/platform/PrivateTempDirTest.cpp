// The process's private temporary folder.

#include "platform/PrivateTempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

TEST(PrivateTempDir, PrivateFolderUnderTmpdirRemovedWithItsContents) {
    testsupport::ScratchDir scratch;
    ASSERT_EQ(setenv("TMPDIR", scratch.Path().c_str(), 1), 0);
    std::string path;
    {
        platform::PrivateTempDir first;
        path = first.Path();
        ASSERT_FALSE(path.empty());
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
        ASSERT_EQ(::mkdir((path + "mtmp").c_str(), 0700), 0);
        std::ofstream(path + "mtmp/page_001.bmp") << "page";
    }
    EXPECT_FALSE(testsupport::Exists(path));
    EXPECT_TRUE(scratch.List().empty());
    unsetenv("TMPDIR");
}

// A TMPDIR that names no folder is told, naming it, and /tmp is not used in its place.
TEST(PrivateTempDir, MissingTmpdirIsToldNotReplaced) {
    testsupport::ScratchDir scratch;
    struct Case {
        std::string tmpdir;
        const char* reason;
    };
    for (const Case& c : {Case{scratch.File("none"), "No such file or directory"},
                          Case{scratch.File("file"), "Not a directory"}}) {
        std::ofstream(scratch.File("file")) << "x";
        ASSERT_EQ(setenv("TMPDIR", c.tmpdir.c_str(), 1), 0);
        platform::PrivateTempDir dir;
        EXPECT_EQ(dir.Path(), "");
        EXPECT_EQ(dir.Error(), "the temporary folder " + c.tmpdir + " (TMPDIR): " + c.reason);
    }
    unsetenv("TMPDIR");
}

// Folders of processes that ended without removing theirs go; a living process's folder, and
// anything that is not such a folder, stay.
TEST(PrivateTempDir, AbandonedFoldersOfEndedProcessesAreRemoved) {
    testsupport::ScratchDir scratch;
    ASSERT_EQ(setenv("TMPDIR", scratch.Path().c_str(), 1), 0);
    // This process's first folder clears the root once; made first, so that the clearing below
    // is the test's own call.
    const platform::PrivateTempDir living;
    ASSERT_FALSE(living.Path().empty());
    ASSERT_EQ(scratch.List().size(), 1u);
    // A process that ends without running its destructors, as a killed one does.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const platform::PrivateTempDir dir;
        ::mkdir((dir.Path() + "mtmp").c_str(), 0700);
        std::ofstream(dir.Path() + "mtmp/page_001.bmp") << "page";
        ::_exit(dir.Path().empty() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> left = scratch.List();
    ASSERT_EQ(left.size(), 2u);
    std::erase_if(left, [&](const std::string& name) {
        return common::WithTrailingSlash(scratch.File(name)) == living.Path();
    });
    ASSERT_EQ(left.size(), 1u);

    ASSERT_EQ(::mkdir(scratch.File("vellora-NoLock").c_str(), 0700), 0);  // being made, or old
    ASSERT_EQ(::mkdir(scratch.File("vellora-other-name").c_str(), 0700), 0);
    std::ofstream(scratch.File("vellora-File01")) << "x";

    EXPECT_EQ(platform::PrivateTempDir::RemoveAbandoned(scratch.Path()), 1);
    EXPECT_FALSE(testsupport::Exists(scratch.File(left[0])));
    EXPECT_TRUE(testsupport::Exists(living.Path()));
    EXPECT_TRUE(testsupport::Exists(scratch.File("vellora-NoLock")));
    EXPECT_TRUE(testsupport::Exists(scratch.File("vellora-other-name")));
    EXPECT_TRUE(testsupport::Exists(scratch.File("vellora-File01")));
    EXPECT_EQ(platform::PrivateTempDir::RemoveAbandoned(scratch.Path()), 0);
    unsetenv("TMPDIR");
}

// Runs in a child process: the folder made on first use lives until the process ends.
TEST(PrivateTempDirDeathTest, CurrentPathWithoutAnOwnerIsStableForTheRun) {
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

// Runs in a child process: without an owner and with a TMPDIR that names no folder, the
// folder asked for on first use is not made and the reason reaches the caller.
TEST(PrivateTempDirDeathTest, CurrentPathTellsWhyThereIsNone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("TMPDIR", "/nonexistent-folder-for-vellora", 1);
            std::string why;
            const std::string path = platform::PrivateTempDir::CurrentPath(&why);
            std::exit(path.empty() && why == "the temporary folder "
                                              "/nonexistent-folder-for-vellora (TMPDIR): No such "
                                              "file or directory"
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
