/*
 * Checks the functions that read and change INI text, which take the whole file as a string and
 * touch no file themselves. Two tables drive most of it: one gives a text, a section and a key
 * with the value to be found, the other a text before and after one key is set. The last test
 * covers the checks for keys, values and sections that could not be written and read back as they
 * were. Expected texts are compared byte for byte, so line ends and spacing matter in each row.
 */
#include "settings/IniText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct FindCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    // nullopt means that the key or its section is absent; a key with nothing after the equals
    // sign gives an empty string instead. Callers can tell the two apart, and the rows rely on it.
    std::optional<std::string> expected;
};

class IniFind : public testing::TestWithParam<FindCase> {};

TEST_P(IniFind, ReadsTheValueThePrivateProfileRulesGive) {
    const FindCase& c = GetParam();
    EXPECT_EQ(settings::FindIniValue(c.text, c.section, c.key), c.expected) << c.name;
}

// Several rows fix which line counts. Only the first section of a name is searched, so a key in a
// second [Set] is not found, and within it the first of two equal keys wins. The name ends at the
// first equals sign, which leaves /a=b/ whole. Quotes go only as a pair: a single one stays part
// of the value.
INSTANTIATE_TEST_SUITE_P(
    Table, IniFind,
    testing::Values(
        FindCase{"plain", "[Set]\nxdpi=150\n", "Set", "xdpi", "150"},
        FindCase{"section and key ignore case", "[sEt]\nXDPI=150\n", "Set", "xdpi", "150"},
        FindCase{"blanks around name and value", "  [ Set ]  \n\t xdpi \t=  150 \t\n", "Set",
                 "xdpi", "150"},
        FindCase{"blanks around the names asked for", "[Set]\nxdpi=150\n", " Set\t", "xdpi ",
                 "150"},
        FindCase{"inner blanks kept", "[Set]\nbmpc=True  Color\n", "Set", "bmpc", "True  Color"},
        FindCase{"quotes removed", "[Set]\noutput=\"/a b/\"\n", "Set", "output", "/a b/"},
        FindCase{"unmatched quote kept", "[Set]\noutput=\"/a b/\n", "Set", "output", "\"/a b/"},
        FindCase{"empty value", "[Set]\nwidth=\n", "Set", "width", ""},
        FindCase{"CRLF lines", "[Set]\r\nxdpi=150\r\nydpi=200\r\n", "Set", "ydpi", "200"},
        FindCase{"no final newline", "[Set]\nxdpi=150", "Set", "xdpi", "150"},
        FindCase{"byte order mark", "\xEF\xBB\xBF[Set]\nxdpi=150\n", "Set", "xdpi", "150"},
        FindCase{"key of another section", "[Other]\nxdpi=1\n[Set]\nydpi=2\n", "Set", "xdpi",
                 std::nullopt},
        FindCase{"missing section", "[Other]\nxdpi=1\n", "Set", "xdpi", std::nullopt},
        FindCase{"comment is no key", "[Set]\n;xdpi=1\n", "Set", "xdpi", std::nullopt},
        FindCase{"first key wins", "[Set]\nxdpi=1\nXDPI=2\n", "Set", "xdpi", "1"},
        FindCase{"first section wins", "[Set]\na=1\n[Set]\nxdpi=2\n", "Set", "xdpi", std::nullopt},
        FindCase{"equals inside value", "[Set]\noutput=/a=b/\n", "Set", "output", "/a=b/"},
        FindCase{"key before any section", "xdpi=1\n[Set]\n", "Set", "xdpi", std::nullopt},
        FindCase{"empty file", "", "Set", "xdpi", std::nullopt}));

struct SetCase {
    const char* name;
    const char* before;
    const char* key;
    const char* value;
    const char* after;
};

class IniSet : public testing::TestWithParam<SetCase> {};

TEST_P(IniSet, ChangesOnlyTheKeysOwnLine) {
    const SetCase& c = GetParam();
    // The section is "Set" in all rows, so a row whose text lacks it tests the adding of the
    // section as well.
    EXPECT_EQ(settings::SetIniValue(c.before, "Set", c.key, c.value), c.after) << c.name;
}

// Replacing keeps what stands before the value but drops blanks after it: "  XDpi = 72  " becomes
// "  XDpi = 150". A new key goes below the last filled line of its section, ahead of the blank
// line that parts it from [Other], and uses CRLF where the file does. If the last line has no
// newline it gets one first, or the new key would run on into its value.
INSTANTIATE_TEST_SUITE_P(
    Table, IniSet,
    testing::Values(
        SetCase{"empty file", "", "xdpi", "150", "[Set]\nxdpi=150\n"},
        SetCase{"replace value", "[Set]\nxdpi=72\nydpi=72\n", "xdpi", "150",
                "[Set]\nxdpi=150\nydpi=72\n"},
        SetCase{"replace keeps name case and spacing", "[SET]\n  XDpi = 72  \n", "xdpi", "150",
                "[SET]\n  XDpi = 150\n"},
        SetCase{"replace keeps CRLF", "[Set]\r\nxdpi=72\r\nydpi=72\r\n", "xdpi", "150",
                "[Set]\r\nxdpi=150\r\nydpi=72\r\n"},
        SetCase{"replace empty value", "[Set]\nwidth=\n", "width", "594", "[Set]\nwidth=594\n"},
        SetCase{"new key after last line of its section", "[Set]\nxdpi=72\n\n[Other]\nk=v\n",
                "ydpi", "96", "[Set]\nxdpi=72\nydpi=96\n\n[Other]\nk=v\n"},
        SetCase{"new key in CRLF file", "[Set]\r\nxdpi=72\r\n", "ydpi", "96",
                "[Set]\r\nxdpi=72\r\nydpi=96\r\n"},
        SetCase{"new key, no final newline", "[Set]\nxdpi=72", "ydpi", "96",
                "[Set]\nxdpi=72\nydpi=96\n"},
        // Found by fuzzing: the "\n" added after a last line ending in a lone '\r' made a
        // CRLF of it, and the value before it lost its '\r'.
        SetCase{"new key, last line ends in a lone CR", "[Set]\ntype=3\r", "xdpi", "1",
                "[Set]\ntype=3\r\r\nxdpi=1\n"},
        SetCase{"new key in empty section", "[Set]\n[Other]\nk=v\n", "type", "3",
                "[Set]\ntype=3\n[Other]\nk=v\n"},
        SetCase{"new section appended", "; note\n[Other]\nk = v\n", "mode", "0",
                "; note\n[Other]\nk = v\n[Set]\nmode=0\n"},
        SetCase{"new section, no final newline", "[Other]\nk=v", "mode", "0",
                "[Other]\nk=v\n[Set]\nmode=0\n"},
        SetCase{"other sections byte for byte",
                "[A]\r\n x = 1 ;c\r\n\r\n[Set]\r\nmode=1\r\n[B]\r\ny=\t2\r\n", "mode", "0",
                "[A]\r\n x = 1 ;c\r\n\r\n[Set]\r\nmode=0\r\n[B]\r\ny=\t2\r\n"},
        SetCase{"byte order mark kept", "\xEF\xBB\xBF[Set]\nmode=1\n", "mode", "0",
                "\xEF\xBB\xBF[Set]\nmode=0\n"}));

TEST(IniStorable, RefusesTextsThatWouldBreakTheLines) {
    EXPECT_TRUE(settings::IsStorableKey("xdpi"));
    EXPECT_FALSE(settings::IsStorableKey(""));
    // An equals sign would end the name early: a=b stored with the value 1 reads back as key a
    // with the value b=1.
    EXPECT_FALSE(settings::IsStorableKey("a=b"));
    // A line starting with a bracket would be read as a section header, and one starting with a
    // semicolon as a comment.
    EXPECT_FALSE(settings::IsStorableKey("[x"));
    EXPECT_FALSE(settings::IsStorableKey(";x"));
    EXPECT_FALSE(settings::IsStorableKey("a\nb"));
    EXPECT_TRUE(settings::IsStorableValue(""));
    // Equals signs and brackets are harmless in a value, because it starts after the first equals
    // sign of a line that already has its key.
    EXPECT_TRUE(settings::IsStorableValue("/a=b/ [c]"));
    // The line break would end the value at 1 and make the rest a section header, moving the keys
    // below it into another section.
    EXPECT_FALSE(settings::IsStorableValue("1\n[Evil]"));
    // A carriage return at the end would merge with the newline written after it into a CRLF line
    // end, and the value would read back as 1.
    EXPECT_FALSE(settings::IsStorableValue("1\r"));
    EXPECT_TRUE(settings::IsStorableSection("Set"));
    // The bracket inside the name would close the header early.
    EXPECT_FALSE(settings::IsStorableSection("Se]t"));
    // Blanks around a section name are ignored when reading, so this one would come down to an
    // empty name.
    EXPECT_FALSE(settings::IsStorableSection(" "));
}

}  // namespace
