#include "settings/FileHelper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/settings/TempFolder.h"

namespace {

using settings::CFileHelper;
using settings_test::IsFolder;
using settings_test::TempFolder;

TEST(FileHelper, SizeInKilobytes) {
    TempFolder folder;
    struct Case {
        size_t bytes;
        std::int64_t kb;
    };
    for (const Case& c : {Case{0, 0}, Case{102, 0}, Case{103, 1}, Case{1024, 1}, Case{1126, 1},
                          Case{1127, 2}, Case{2048, 2}}) {
        const std::string path = folder.File(std::to_string(c.bytes));
        settings_test::WriteFile(path, std::string(c.bytes, 'x'));
        EXPECT_EQ(CFileHelper().GetFileSizeKB(path), c.kb) << c.bytes << " bytes";
    }
    EXPECT_EQ(CFileHelper().GetFileSizeKB(""), 0);
    EXPECT_EQ(CFileHelper().GetFileSizeKB(folder.File("missing")), 0);
    EXPECT_EQ(CFileHelper().GetFileSizeKB(folder.path()), 0);
}

TEST(FileHelper, SizesBeyondFourGigabytes) {
    TempFolder folder;
    const std::string path = folder.File("sparse");
    settings_test::WriteFile(path, "");
    const off_t size = (off_t{5} << 30) + 103;  // a sparse file takes no space
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
    EXPECT_EQ(CFileHelper().GetFileSizeKB(path), (std::int64_t{5} << 20) + 1);
}

TEST(FileHelper, CreateFolderPathStopsBeforeTheLastPart) {
    TempFolder folder;
    const CFileHelper helper;
    helper.CreateFolderPath(folder.path() + "a/b/");
    EXPECT_TRUE(IsFolder(folder.path() + "a"));
    EXPECT_TRUE(IsFolder(folder.path() + "a/b"));

    helper.CreateFolderPath(folder.path() + "c//d/Profile.ini");
    EXPECT_TRUE(IsFolder(folder.path() + "c/d"));
    EXPECT_FALSE(settings_test::Exists(folder.path() + "c/d/Profile.ini"));

    helper.CreateFolderPath(folder.path() + "a/b/");  // existing folders: no harm
    EXPECT_TRUE(IsFolder(folder.path() + "a/b"));
    helper.CreateFolderPath("");

    // A file on the way stops the creation silently.
    settings_test::WriteFile(folder.File("file"), "x");
    helper.CreateFolderPath(folder.path() + "file/e/");
    EXPECT_FALSE(IsFolder(folder.path() + "file/e"));

    const std::string deep = folder.path() + std::string(200, 'p') + "/" + std::string(200, 'q') +
                             "/" + std::string(200, 'r') + "/";
    helper.CreateFolderPath(deep);
    EXPECT_TRUE(IsFolder(deep)) << "paths are not limited to 255 characters";
}

TEST(FileHelper, IsFileReadableOnlyForRegularFiles) {
    TempFolder folder;
    const CFileHelper helper;
    settings_test::WriteFile(folder.File("doc.xps"), "PK");
    EXPECT_EQ(helper.IsFileReadable(folder.File("doc.xps")), 1);
    EXPECT_EQ(helper.IsFileReadable(""), 0);
    EXPECT_EQ(helper.IsFileReadable(folder.File("missing.xps")), 0);
    EXPECT_EQ(helper.IsFileReadable(folder.path()), 0);
    ASSERT_EQ(::mkfifo(folder.File("pipe.xps").c_str(), 0600), 0);
    EXPECT_EQ(helper.IsFileReadable(folder.File("pipe.xps")), 0) << "must not block on a pipe";
}

TEST(FileHelper, ModuleFilePathIsBesideTheProgram) {
    char buffer[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    ASSERT_GT(length, 0);
    std::string program(buffer, static_cast<size_t>(length));
    const std::string expected = program.substr(0, program.rfind('/') + 1) + "help.html";
    EXPECT_EQ(CFileHelper().MakeModuleFilePath("help.html"), expected);
}

}  // namespace
