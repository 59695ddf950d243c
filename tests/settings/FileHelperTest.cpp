/*
 * Checks CFileHelper against real files in scratch folders: sizes rounded to kilobytes, the making
 * of the folders that lead to a path, the test for a readable file, and the path of a file beside
 * the running program. Tests that need files make their own scratch folder, so none relies on
 * another having run. Bad input is expected to show only as a 0 or as a folder that is not there
 * afterwards.
 */
#include "settings/FileHelper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

using settings::CFileHelper;
using testsupport::IsFolder;
using testsupport::ScratchDir;

TEST(FileHelper, SizeInKilobytes) {
    ScratchDir folder;
    struct Case {
        size_t bytes;
        std::int64_t kb;
    };
    // The cases sit on both sides of the rounding step: a remainder above a tenth of a kilobyte
    // (102.4 bytes) counts as one more. So 1126 = 1024 + 102 stays at 1, and 1127 = 1024 + 103
    // becomes 2.
    for (const Case& c : {Case{0, 0}, Case{102, 0}, Case{103, 1}, Case{1024, 1}, Case{1126, 1},
                          Case{1127, 2}, Case{2048, 2}}) {
        const std::string path = folder.File(std::to_string(c.bytes));
        testsupport::WriteFile(path, std::string(c.bytes, 'x'));
        EXPECT_EQ(CFileHelper().GetFileSizeKB(path), c.kb) << c.bytes << " bytes";
    }
    // An empty path, a missing file and a folder all give 0, the same as an empty file, so a
    // caller cannot tell them apart by the size.
    EXPECT_EQ(CFileHelper().GetFileSizeKB(""), 0);
    EXPECT_EQ(CFileHelper().GetFileSizeKB(folder.File("missing")), 0);
    EXPECT_EQ(CFileHelper().GetFileSizeKB(folder.Path()), 0);
}

TEST(FileHelper, SizesBeyondFourGigabytes) {
    ScratchDir folder;
    const std::string path = folder.File("sparse");
    testsupport::WriteFile(path, "");
    // 5 GiB is 5 << 20 KB, and the 103 bytes over add one more: 5242881. A size cut to 32 bits
    // would come out as 1 GiB and 103 bytes, or 1048577. The shift needs off_t, as 5 << 30 does
    // not fit an int.
    const off_t size = (off_t{5} << 30) + 103;  // a sparse file takes no space
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
    EXPECT_EQ(CFileHelper().GetFileSizeKB(path), (std::int64_t{5} << 20) + 1);
}

TEST(FileHelper, CreateFolderPathStopsBeforeTheLastPart) {
    ScratchDir folder;
    const CFileHelper helper;
    helper.CreateFolderPath(folder.File("a/b/"));
    EXPECT_TRUE(IsFolder(folder.File("a")));
    EXPECT_TRUE(IsFolder(folder.File("a/b")));

    // Without a slash at the end the last part is taken as a file name and not made; the doubled
    // slash counts as one.
    helper.CreateFolderPath(folder.File("c//d/Profile.ini"));
    EXPECT_TRUE(IsFolder(folder.File("c/d")));
    EXPECT_FALSE(testsupport::Exists(folder.File("c/d/Profile.ini")));

    helper.CreateFolderPath(folder.File("a/b/"));  // existing folders: no harm
    EXPECT_TRUE(IsFolder(folder.File("a/b")));
    helper.CreateFolderPath("");

    // A file on the way stops the creation silently.
    testsupport::WriteFile(folder.File("file"), "x");
    helper.CreateFolderPath(folder.File("file/e/"));
    EXPECT_FALSE(IsFolder(folder.File("file/e")));

    // Each name stays within the 255 bytes that common file systems allow for one part, while the
    // whole path is over 600.
    const std::string deep = folder.File(std::string(200, 'p') + "/" + std::string(200, 'q') + "/" +
                                         std::string(200, 'r') + "/");
    helper.CreateFolderPath(deep);
    EXPECT_TRUE(IsFolder(deep)) << "paths are not limited to 255 characters";
}

TEST(FileHelper, IsFileReadableOnlyForRegularFiles) {
    ScratchDir folder;
    const CFileHelper helper;
    testsupport::WriteFile(folder.File("doc.xps"), "PK");
    EXPECT_EQ(helper.IsFileReadable(folder.File("doc.xps")), 1);
    EXPECT_EQ(helper.IsFileReadable(""), 0);
    EXPECT_EQ(helper.IsFileReadable(folder.File("missing.xps")), 0);
    EXPECT_EQ(helper.IsFileReadable(folder.Path()), 0);
    // Opening a pipe for reading normally waits for a writer, and there is none here: a helper
    // that opened before looking at the file type would hang the test.
    ASSERT_EQ(::mkfifo(folder.File("pipe.xps").c_str(), 0600), 0);
    EXPECT_EQ(helper.IsFileReadable(folder.File("pipe.xps")), 0) << "must not block on a pipe";
}

TEST(FileHelper, ModuleFilePathIsBesideTheProgram) {
    char buffer[4096] = {};
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    ASSERT_GT(length, 0);
    std::string program(buffer, static_cast<size_t>(length));
    const std::string expected = program.substr(0, program.rfind('/') + 1) + "help.html";
    EXPECT_EQ(CFileHelper().MakeModuleFilePath("help.html"), expected);
}

}  // namespace
