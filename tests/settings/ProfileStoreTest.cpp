/*
 * Checks reading and writing of single keys in an INI file through ProfileStore. Each test works
 * in its own ScratchDir, and the ReadFile and WriteFile helpers go around the store, so the exact
 * bytes on disk can be set up and compared. Together the tests fix three things: how stored text
 * becomes a number or string, that a write changes only its own line, and that a refused write
 * changes nothing. A store may be made before its file exists; reads after a write see the new
 * content.
 */
#include "settings/ProfileStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace {

using settings::ProfileStore;
using testsupport::ReadFile;
using testsupport::ScratchDir;
using testsupport::WriteFile;

// One row of the number table: the raw text after "key=" and the number GetInt must make of it.
struct IntCase {
    const char* stored;
    int expected;
};

class ProfileInt : public testing::TestWithParam<IntCase> {};

TEST_P(ProfileInt, ReadsALeadingDecimalNumber) {
    ScratchDir folder;
    const std::string path = folder.File("Profile.ini");
    WriteFile(path, std::string("[Set]\nkey=") + GetParam().stored + "\n");
    // The default 42 is not an expected result in the table, so a row that wrongly fell back to
    // the default would fail. A key that is present but has no number gives 0 instead.
    EXPECT_EQ(ProfileStore(path).GetInt("Set", "key", 42), GetParam().expected)
        << "stored: '" << GetParam().stored << "'";
}

// Reading skips blanks, takes an optional sign and stops at the first character that is not a
// digit: "150dpi" gives 150, "1 2" gives 1 and "0x10" gives 0. Numbers beyond the range of int
// stop at INT_MAX or INT_MIN instead of wrapping. The last row is INT_MIN itself, which must be
// read without overflow although its positive counterpart does not fit in an int.
INSTANTIATE_TEST_SUITE_P(Table, ProfileInt,
                         testing::Values(IntCase{"150", 150}, IntCase{"-3", -3}, IntCase{"+7", 7},
                                         IntCase{"  600  ", 600}, IntCase{"150dpi", 150},
                                         IntCase{"", 0}, IntCase{"abc", 0}, IntCase{"-", 0},
                                         IntCase{"0x10", 0}, IntCase{"1 2", 1},
                                         IntCase{"99999999999", INT_MAX},
                                         IntCase{"-99999999999", INT_MIN},
                                         IntCase{"-2147483648", INT_MIN}));

TEST(ProfileStore, DefaultsWhenFileOrKeyIsMissing) {
    ScratchDir folder;
    const ProfileStore missing(folder.File("none.ini"));
    EXPECT_EQ(missing.GetInt("Set", "xdpi", 72), 72);
    EXPECT_EQ(missing.GetString("Set", "bmpc", "True Color"), "True Color");

    // The key xdpi exists only in [Other], so finding it from "Set" would mean that sections are
    // ignored.
    WriteFile(folder.File("p.ini"), "[Other]\nxdpi=1\n[Set]\nydpi=2\n");
    const ProfileStore store(folder.File("p.ini"));
    EXPECT_EQ(store.GetInt("Set", "xdpi", 72), 72);
    // Section and key names match without regard to case.
    EXPECT_EQ(store.GetInt("set", "YDPI", 72), 2);

    // A path that names a folder behaves like a missing file and gives the default.
    const ProfileStore folderAsFile(folder.Path() + "/");
    EXPECT_EQ(folderAsFile.GetInt("Set", "xdpi", 5), 5);
}

TEST(ProfileStore, WriteCreatesFileAndReadsBack) {
    ScratchDir folder;
    const ProfileStore store(folder.File("Profile.ini"));
    ASSERT_TRUE(store.WriteString("Set", "output", "/out/"));
    ASSERT_TRUE(store.WriteString("Set", "type", "3"));
    // Matches the existing "type" line and replaces its value in place. The spelling already in
    // the file stays, and no second line is added.
    ASSERT_TRUE(store.WriteString("Set", "TYPE", "4"));
    EXPECT_EQ(ReadFile(store.Path()), "[Set]\noutput=/out/\ntype=4\n");
    EXPECT_EQ(store.GetInt("Set", "type", 0), 4);
}

TEST(ProfileStore, WriteKeepsEveryOtherByte) {
    ScratchDir folder;
    const std::string path = folder.File("Profile.ini");
    // Mixes a comment, CRLF line ends, blanks around names and values, and a quoted value, so that
    // any tidying up by the writer would show in the comparison.
    const std::string before =
        "; kept\r\n[Window]\r\n Left = 10 \r\n\r\n[set]\r\nxdpi=72\r\nbmpc = B&W\r\n"
        "\r\n[Tail]\r\nz=\"q\"\r\n";
    WriteFile(path, before);
    ASSERT_TRUE(ProfileStore(path).WriteString("Set", "XDPI", "300"));
    // A new key goes after the last key of its section and before the blank line that precedes
    // [Tail], and it takes over the CRLF line end.
    ASSERT_TRUE(ProfileStore(path).WriteString("Set", "jpgc", "256 Grays"));
    EXPECT_EQ(ReadFile(path),
              "; kept\r\n[Window]\r\n Left = 10 \r\n\r\n[set]\r\nxdpi=300\r\nbmpc = B&W\r\n"
              "jpgc=256 Grays\r\n\r\n[Tail]\r\nz=\"q\"\r\n");
}

TEST(ProfileStore, LongValuesAreNotCut) {
    ScratchDir folder;
    const ProfileStore store(folder.File("Profile.ini"));
    // 702 characters in all, so a fixed buffer of a few hundred would cut the value short.
    const std::string longFolder = "/" + std::string(700, 'x') + "/";
    ASSERT_TRUE(store.WriteString("Set", "output", longFolder));
    EXPECT_EQ(store.GetString("Set", "output", ""), longFolder);
}

TEST(ProfileStore, ValuesReadBackAsWritten) {
    ScratchDir folder;
    const ProfileStore store(folder.File("Profile.ini"));
    // Blanks at the ends and surrounding quotes are the hard cases, because a plain reader would
    // strip them. The default "-" tells a stored empty value from a key that was not found.
    for (const std::string value :
         {"/docs/a b.xps ", " lead", "\"quoted\"", "'q'", "\"", "a \"b\" c", "", "x=y;z"}) {
        ASSERT_TRUE(store.WriteString("Set", "AddFile", value));
        EXPECT_EQ(store.GetString("Set", "AddFile", "-"), value);
    }
    ASSERT_TRUE(store.WriteString("Set", "AddFile", "plain"));
    // A value that needs no protection is written without quotes.
    EXPECT_EQ(ReadFile(store.Path()), "[Set]\nAddFile=plain\n");
}

// Found by fuzzing: names are matched with their blanks trimmed in the file, so a name asked
// for with blanks around it must be trimmed too, or a written key never reads back and every
// write adds another line.
TEST(ProfileStore, NamesWithBlanksAroundThemReadBackWhatWasWritten) {
    ScratchDir folder;
    const ProfileStore store(folder.File("Profile.ini"));
    ASSERT_TRUE(store.WriteString(" Set", "key ", "1"));
    ASSERT_TRUE(store.WriteString(" Set", "key ", "2"));
    EXPECT_EQ(store.GetString(" Set", "key ", "-"), "2");
    EXPECT_EQ(store.GetString("set", "KEY", "-"), "2");
    // The names keep the blanks they were first written with, and the second write replaced the
    // value instead of adding a line.
    EXPECT_EQ(ReadFile(store.Path()), "[ Set]\nkey =2\n");
}

TEST(ProfileStore, RefusedWritesLeaveTheFileAsItWas) {
    ScratchDir folder;
    const std::string path = folder.File("Profile.ini");
    WriteFile(path, "[Set]\nmode=1\n");
    const ProfileStore store(path);
    // Each of these would change the structure of the file: a line break in the value starts new
    // lines, "=" in a key moves the point where name and value are split, and "]" ends the section
    // header early.
    EXPECT_FALSE(store.WriteString("Set", "mode", "0\n[Set]\nmode=1"));
    EXPECT_FALSE(store.WriteString("Set", "a=b", "1"));
    EXPECT_FALSE(store.WriteString("S]et", "mode", "1"));
    EXPECT_EQ(ReadFile(path), "[Set]\nmode=1\n");

    // A folder in place of the file, or a missing folder on the way: nothing is written.
    std::filesystem::create_directory(folder.File("dir.ini"));
    EXPECT_FALSE(ProfileStore(folder.File("dir.ini")).WriteString("Set", "mode", "0"));
    EXPECT_FALSE(ProfileStore(folder.File("missing/Profile.ini")).WriteString("Set", "m", "0"));
}

TEST(ProfileStore, ReplacesAtomicallyKeepingModeAndLinks) {
    ScratchDir folder;
    const std::string real = folder.File("real.ini");
    const std::string link = folder.File("Profile.ini");
    WriteFile(real, "[Set]\nmode=1\n");
    // An explicit mode, so a replacement file created with other permissions would be noticed
    // below.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);

    ASSERT_TRUE(ProfileStore(link).WriteString("Set", "mode", "0"));

    // Renaming a new file over the link would leave a regular file here and the old content in
    // real.ini. The write has to follow the link and replace its target.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "[Set]\nmode=0\n");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        ++entries;
    }
    // The two entries are real.ini and the link Profile.ini.
    EXPECT_EQ(entries, 2) << "no temporary file may stay behind";
}

}  // namespace
