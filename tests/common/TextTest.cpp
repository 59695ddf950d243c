#include <gtest/gtest.h>

#include "common/Text.h"

namespace {

struct Pair {
    const char* a;
    const char* b;
    bool equal;
};

// The characters just outside 'A'..'Z' ('@', '[') must not fold, nor must the bytes of a
// multi-byte character, which no locale may turn into a letter.
TEST(Text, EqualsIgnoringCaseFoldsAsciiLettersOnly) {
    const Pair cases[] = {
        {"", "", true},
        {"XPS", "xps", true},
        {"True Color", "TRUE COLOR", true},
        {"xps", "xp", false},
        {"@", "`", false},
        {"[", "{", false},
        {"Z", "z", true},
        {"\xC3\x89", "\xC3\xA9", false},  // É and é stay apart
        {"ccitt-fax4", "CCITT_FAX4", false},
    };
    for (const Pair& c : cases) {
        EXPECT_EQ(common::EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " ~ " << c.b;
        EXPECT_EQ(common::EqualsIgnoringCase(c.b, c.a), c.equal) << c.b << " ~ " << c.a;
    }
}

TEST(Text, EndsWithIgnoringCase) {
    const Pair cases[] = {
        {"doc.XPS", ".xps", true},
        {"DOC.OXPS", ".oxps", true},
        {"a.oxps", ".xps", false},
        {"xps", ".xps", false},
        {"", "", true},
        {"doc.xps", "", true},
        {".xps.bak", ".xps", false},
    };
    for (const Pair& c : cases) {
        EXPECT_EQ(common::EndsWithIgnoringCase(c.a, c.b), c.equal) << c.a << " ends with " << c.b;
    }
}

TEST(Text, ToLowerAsciiKeepsEverythingButTheLetters) {
    EXPECT_EQ(common::ToLowerAscii("[Section] Key=B&W \xC3\x89"), "[section] key=b&w \xC3\x89");
    EXPECT_EQ(common::ToLowerAscii(""), "");
}

}  // namespace
