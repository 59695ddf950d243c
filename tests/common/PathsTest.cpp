/*
 * Tests the path helpers in two ways. The purely textual ones are run over tables of input and
 * expected output, while the folder-making ones work on real folders in a scratch directory that
 * each such test creates for itself. Those tests check the returned errno value, the level named
 * on failure, and what is left on disk, so that a refused path can be seen to have made nothing.
 * The last test compares the program's own path with what /proc reports.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fstream>
#include <string>

#include "common/Paths.h"
#include "tests/support/ScratchDir.h"

namespace {

using testsupport::ScratchDir;

struct Case {
    const char* in;
    const char* out;
};

TEST(Paths, WithTrailingSlash) {
    // Empty stays empty, because adding a slash would turn "no folder" into the root. A path that
    // already ends in a slash is unchanged, even "a//".
    const Case cases[] = {
        {"", ""}, {"/", "/"}, {"a", "a/"}, {"a/", "a/"}, {"/x/y", "/x/y/"}, {"a//", "a//"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::WithTrailingSlash(c.in), c.out) << '"' << c.in << '"';
    }
}

TEST(Paths, WithoutTrailingSlashes) {
    // The root keeps its one slash: "//" becomes "/", not an empty string.
    const Case cases[] = {
        {"", ""}, {"/", "/"}, {"//", "/"}, {"/tmp/", "/tmp"}, {"/tmp///", "/tmp"}, {"a", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::WithoutTrailingSlashes(c.in), c.out) << '"' << c.in << '"';
    }
}

TEST(Paths, FileNameOf) {
    // The name is what follows the last slash, so "a/" has none.
    const Case cases[] = {
        {"", ""}, {"/", ""}, {"a", "a"}, {"a/b.png", "b.png"}, {"a/", ""}, {"/b", "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::FileNameOf(c.in), c.out) << '"' << c.in << '"';
    }
}

bool IsFolder(const std::string& path, mode_t* mode = nullptr) {
    struct stat info {};
    // stat follows links, so a link to a folder counts as one. The mode is written only on
    // success.
    if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    if (mode != nullptr) {
        *mode = info.st_mode & 07777;
    }
    return true;
}

TEST(Paths, CreateFoldersStopsBeforeTheLastPart) {
    ScratchDir scratch;
    ASSERT_FALSE(scratch.Path().empty());
    EXPECT_EQ(common::CreateFolders(scratch.File("a/b/"), 0777), 0);
    EXPECT_TRUE(IsFolder(scratch.File("a/b")));
    // Text after the last slash is taken as a file name and not made; the doubled slash adds no
    // level.
    EXPECT_EQ(common::CreateFolders(scratch.File("c//d/settings.ini"), 0777), 0);
    EXPECT_TRUE(IsFolder(scratch.File("c/d")));
    EXPECT_FALSE(IsFolder(scratch.File("c/d/settings.ini")));
    EXPECT_EQ(scratch.List("c/d"), std::vector<std::string>{});
    // What exists already is no failure; neither is a path with no folder to make.
    EXPECT_EQ(common::CreateFolders(scratch.File("a/b/"), 0777), 0);
    for (const char* nothing : {"", "/", "name"}) {
        EXPECT_EQ(common::CreateFolders(nothing, 0777), 0) << '"' << nothing << '"';
    }
}

TEST(Paths, CreateFoldersGivesTheModeAskedFor) {
    ScratchDir scratch;
    // The umask belongs to the whole process. With 0 the modes arrive unchanged; with 022 a
    // request for 0777 gives 0777 & ~022 = 0755.
    const mode_t previous = ::umask(0);
    const int privateMade = common::CreateFolders(scratch.File("private/inner/"), 0700);
    const int sharedMade = common::CreateFolders(scratch.File("shared/inner/"), 0777);
    ::umask(022);
    const int maskedMade = common::CreateFolders(scratch.File("masked/"), 0777);
    ::umask(previous);
    // Checked only after the umask is restored, since a failing ASSERT leaves the test at once and
    // would pass the changed mask on to later tests.
    ASSERT_EQ(privateMade, 0);
    ASSERT_EQ(sharedMade, 0);
    ASSERT_EQ(maskedMade, 0);
    const std::pair<const char*, mode_t> expected[] = {
        {"private", 0700},      {"private/inner", 0700}, {"shared", 0777},
        {"shared/inner", 0777}, {"masked", 0755},
    };
    for (const auto& [folder, mode] : expected) {
        mode_t actual = 0;
        ASSERT_TRUE(IsFolder(scratch.File(folder), &actual)) << folder;
        EXPECT_EQ(actual, mode) << folder << std::oct << " has " << actual;
    }
}

TEST(Paths, CreateFoldersNamesTheLevelThatCannotBeMade) {
    ScratchDir scratch;
    std::ofstream(scratch.File("file")) << "in the way";
    std::string failed;
    EXPECT_EQ(common::CreateFolders(scratch.File("file/e/f/"), 0777, &failed), ENOTDIR);
    // "file" exists but is no folder, so the first level that fails is the one below it, named
    // without a trailing slash.
    EXPECT_EQ(failed, scratch.File("file/e"));
    EXPECT_EQ(common::CreateFolders(scratch.File("file/e/f/"), 0777), ENOTDIR);
}

// Levels made from documents' names never name the folder itself or the one above it.
TEST(Paths, NameLevelsThatWouldLeadUpOrNowhereBecomeUnderscores) {
    // An empty name becomes one underscore, and a name of dots alone gets one for each dot. Any
    // other character leaves the name as it is, as in "..a".
    const Case cases[] = {
        {"", "_"},      {".", "_"},           {"..", "__"},
        {"...", "___"}, {"..a", "..a"},       {".hidden", ".hidden"},
        {"a..", "a.."}, {"report", "report"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::SafeNameLevel(c.in), c.out) << '"' << c.in << '"';
    }
}

// Folders below an output root: made level by level from the root, "." and ".." refused before
// anything is made, and a link the user put in the tree followed.
TEST(Paths, CreateFoldersBelowStaysBelowTheRootButFollowsTheUsersLinks) {
    ScratchDir scratch;
    ASSERT_EQ(::mkdir(scratch.File("root").c_str(), 0755), 0);
    EXPECT_EQ(common::CreateFoldersBelow(scratch.File("root"), "a//b/file.png", 0755), 0);
    EXPECT_EQ(scratch.List("root/a"), std::vector<std::string>{"b"});
    EXPECT_EQ(scratch.List("root/a/b"), std::vector<std::string>{});

    // The bad part may come late: "x/./y/" must fail without leaving "x" behind, which the
    // listings after the loop confirm.
    for (const char* below : {"../up/", "a/../../up/", "./x/", "x/./y/"}) {
        std::string failed;
        EXPECT_EQ(common::CreateFoldersBelow(scratch.File("root"), below, 0755, &failed), EINVAL)
            << below;
        EXPECT_FALSE(failed.empty()) << below;
    }
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"root"});
    EXPECT_EQ(scratch.List("root"), std::vector<std::string>{"a"});

    // The user's link to a folder elsewhere (another disk) is a way in, not a fault.
    ASSERT_EQ(::mkdir(scratch.File("elsewhere").c_str(), 0755), 0);
    // A relative link is resolved from the folder that holds it, here root, so this leads to the
    // scratch directory's own "elsewhere".
    ASSERT_EQ(::symlink("../elsewhere", scratch.File("root/2024").c_str()), 0);
    EXPECT_EQ(common::CreateFoldersBelow(scratch.File("root"), "2024/march/", 0755), 0);
    EXPECT_EQ(scratch.List("elsewhere"), std::vector<std::string>{"march"});

    // A file where a level should be: the level is named.
    std::ofstream(scratch.File("root/file")) << "x";
    std::string failed;
    EXPECT_EQ(common::CreateFoldersBelow(scratch.File("root"), "file/x/", 0755, &failed), ENOTDIR);
    // The level is given relative to the root and with its slash, unlike the full path
    // CreateFolders reports.
    EXPECT_EQ(failed, "file/");
}

TEST(Paths, ProgramPathIsThisTestProgram) {
    const std::string program = common::ProgramPath();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.front(), '/');
    struct stat found {};
    struct stat self {};
    ASSERT_EQ(::stat(program.c_str(), &found), 0) << program;
    ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
    // Inode and device together identify a file, so the check holds however the path is spelled.
    EXPECT_EQ(found.st_ino, self.st_ino);
    EXPECT_EQ(found.st_dev, self.st_dev);

    const std::string folder = common::ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // rfind at position 0 is a prefix test. With no slash after that prefix, the folder is the
    // program's direct parent.
    EXPECT_EQ(program.rfind(folder, 0), 0u) << folder << " is not the folder of " << program;
    EXPECT_EQ(program.find('/', folder.size()), std::string::npos);
}

}  // namespace
