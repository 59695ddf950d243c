/*
 * Exercises a writer that fills a temporary file beside its target and replaces the target in one
 * step. The tests drive it in order: Open(), writes through Stream(), then Commit(), Abort() or
 * destruction. They then read the directory and the target back, so both the content and any
 * leftover file are checked. Each test works in its own ScratchDir, which makes an exact directory
 * listing a usable check.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/AtomicFile.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace iotest {
namespace {

using testsupport::ReadBytes;
using testsupport::ScratchDir;
using testsupport::WriteBytes;

using engine::io::AtomicFile;

void WriteText(AtomicFile& file, const std::string& text) {
    // ASSERT_EQ leaves just this helper on a short write; the calling test carries on and fails at
    // its end.
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file.Stream()), text.size());
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits. If stat() failed, info is still zeroed, so the result is
    // 0.
    return info.st_mode & 07777;
}

TEST(AtomicFile, CommitMovesTheCompleteFileIntoPlace) {
    ScratchDir dir;
    const std::string target = dir.File("page.bin");
    WriteBytes(target, {'o', 'l', 'd'});
    AtomicFile file(target);
    ASSERT_TRUE(file.Open().ok());
    // The work goes into a hidden file beside the target; the target keeps its old content.
    EXPECT_EQ(std::filesystem::path(file.TempPath()).parent_path(), dir.Path());
    // rfind() with position 0 can match just at the start, so a result of 0 means "begins with".
    EXPECT_EQ(std::filesystem::path(file.TempPath()).filename().string().rfind(".page.bin.", 0),
              0u);
    EXPECT_GE(file.Descriptor(), 0);
    WriteText(file, "new content");
    EXPECT_EQ(testsupport::ReadFile(target), "old");

    ASSERT_TRUE(file.Commit().ok());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(testsupport::ReadFile(target), "new content");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"page.bin"});
}

TEST(AtomicFile, NewFileGetsTheModeTheUmaskAllows) {
    ScratchDir dir;
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        // The umask belongs to the whole process. It is put back before the first assertion, since
        // a failing ASSERT would return with the changed mask still set.
        const mode_t previous = ::umask(mask);
        AtomicFile file(dir.File("mode.bin"));
        const bool opened = file.Open().ok();
        const bool committed = opened && file.Commit().ok();
        ::umask(previous);
        ASSERT_TRUE(committed);
        // Expected modes are 0644, 0600 and 0664. Later rounds replace the file of the round
        // before, so taking over the old file's mode would fail here.
        EXPECT_EQ(ModeOf(dir.File("mode.bin")), 0666 & ~mask) << "umask " << std::oct << mask;
    }
}

TEST(AtomicFile, AbortAndDestructionLeaveTheExistingFileAndNoTemporaryFile) {
    ScratchDir dir;
    const std::string target = dir.File("keep.bin");
    WriteBytes(target, {'o', 'l', 'd'});
    {
        AtomicFile file(target);
        ASSERT_TRUE(file.Open().ok());
        WriteText(file, "half");
        file.Abort();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Descriptor(), -1);
    }
    {
        // No Abort() here: the destructor alone has to drop the half-written work.
        AtomicFile file(target);
        ASSERT_TRUE(file.Open().ok());
        WriteText(file, "half");
    }
    EXPECT_EQ(testsupport::ReadFile(target), "old");
    EXPECT_EQ(dir.List(), std::vector<std::string>{"keep.bin"});
}

TEST(AtomicFile, RefusesPathsWhereNoFileCanBeMade) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.File("folder"));
    for (const std::string& path :
         {dir.File("missing/page.bin"), dir.File("folder"), dir.File("folder/"), std::string()}) {
        AtomicFile file(path);
        const engine::kit::Status opened = file.Open();
        EXPECT_FALSE(opened.ok()) << path;
        EXPECT_FALSE(opened.error().empty()) << path;
        // Commit() after a failed Open() must report failure too.
        EXPECT_FALSE(file.Commit().ok()) << path;
    }
    // An exact listing, so a refused path may leave no temporary file, neither beside the folder
    // nor inside it.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"folder"});
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("folder")));
}

TEST(AtomicFile, NamesAsLongAsTheFileSystemAllowsWork) {
    ScratchDir dir;
    // A temporary name built as dot, full name, dot and suffix would pass 255 bytes here, so
    // Open() has to manage with a shorter one.
    const std::string target = dir.File(std::string(251, 'n') + ".png");  // 255 bytes
    AtomicFile file(target);
    const engine::kit::Status opened = file.Open();
    ASSERT_TRUE(opened.ok()) << opened.error();
    WriteText(file, "long");
    ASSERT_TRUE(file.Commit().ok());
    EXPECT_EQ(testsupport::ReadFile(target), "long");
    EXPECT_EQ(dir.List().size(), 1u);
}

TEST(AtomicFile, PathsLongerThanOldBufferLimitsWork) {
    ScratchDir dir;
    std::string folder = dir.Path();
    const std::string part(120, 'd');
    // Each pass adds 121 characters, so the folder path ends between 700 and 820, while each
    // single name stays within 255 bytes.
    while (folder.size() < 700) {
        folder += "/" + part;
    }
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/" + std::string(200, 'n') + ".bin";
    AtomicFile file(target);
    ASSERT_TRUE(file.Open().ok());
    WriteText(file, "deep");
    ASSERT_TRUE(file.Commit().ok());
    EXPECT_EQ(testsupport::ReadFile(target), "deep");
}

}  // namespace
}  // namespace iotest
