// Stamp templates: what they give for a page, what they refuse, and the numbers of a
// document's chosen pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/OutputFormats.h"
#include "job/FormatMap.h"
#include "job/StampNumbers.h"

namespace {

using job::CheckStampTemplate;
using job::ExpandStamp;
using job::StampFields;

TEST(StampNumbers, TemplatesGiveTheirFields) {
    struct Case {
        const char* text;
        StampFields fields;
        const char* stamp;
    };
    const Case cases[] = {
        {"ABC{seq:07}", {5, 2, "Report"}, "ABC0000005"},
        {"{seq}", {1234567, 1, "R"}, "1234567"},
        {"{seq:03}", {123456, 1, "R"}, "123456"},  // padding never cuts
        {"{seq:018}", {999999999999999ull, 1, "R"}, "000999999999999999"},
        {"{name} p.{page:03} of run", {9, 12, "Smith, J"}, "Smith, J p.012 of run"},
        {"{{seq}} {seq}", {3, 1, "R"}, "{seq} 3"},
        {"Ünïcødé ✓ {page}", {1, 4, "R"}, "Ünïcødé ✓ 4"},
        // A name with control characters or bytes that are no UTF-8 shows them as '_'.
        {"{name}", {1, 1, "a\tb\nc\xFF" "d"}, "a_b_c_d"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_TRUE(CheckStampTemplate(c.text, &why)) << c.text << ": " << why;
        EXPECT_EQ(ExpandStamp(c.text, c.fields), c.stamp) << c.text;
    }
}

TEST(StampNumbers, BadTemplatesAreRefusedWithTheirFault) {
    struct Case {
        std::string text;
        const char* says;
    };
    const Case cases[] = {
        {"ABC{seq:07", "not closed"},
        {"{pages}", "unknown field {pages}"},
        {"{seq:7}", "padded"},
        {"{seq:00}", "padded"},
        {"{seq:019}", "padded"},
        {"{name:03}", "padded"},
        {"a}b", "closes no field"},
        {"tab\there", "control character"},
        {"line\nbreak", "control character"},
        {"bad \xC3( utf", "not UTF-8"},
        {"\xED\xA0\x80", "not UTF-8"},  // a surrogate
        {std::string(job::kMostStampBytes + 1, 'x'), "longer than"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(CheckStampTemplate(c.text, &why)) << c.text;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.text << ": " << why;
    }
}

TEST(StampNumbers, ChosenPagesAreNumberedInTurnAndAStampIsCutAtACharacter) {
    EXPECT_EQ(job::StampsOf("D{seq:04}-{page}", 41, {2, 5, 9}, "x"),
              (std::vector<std::string>{"D0041-2", "D0042-5", "D0043-9"}));
    EXPECT_TRUE(job::StampsOf("", 1, {1, 2}, "x").empty());
    // A long name fills the stamp up to its limit, never into half a character.
    const std::string stamp = ExpandStamp("é{name}", {1, 1, std::string(600, 'a') + "é"});
    EXPECT_LE(stamp.size(), job::kMostStampBytes);
    EXPECT_EQ(stamp.substr(0, 3), "éa");
}

TEST(StampNumbers, RefusalsNameWhatCannotBeStamped) {
    settings::ConvertSettings s;
    const job::OutputFormat png = job::OutputFormatAt(0);
    EXPECT_EQ(job::StampRefusal(png, s), "");  // no stamp
    s.stamp = "X{seq}";
    EXPECT_EQ(job::StampRefusal(png, s), "");
    s.stampAt = "middle";
    EXPECT_NE(job::StampRefusal(png, s).find("'middle'"), std::string::npos);
    s.stampAt = "tl";
    s.stamp = "X{sq}";
    EXPECT_NE(job::StampRefusal(png, s).find("{sq}"), std::string::npos);
    // A stamp goes into page images, not into one file per document.
    s.stamp = "X{seq}";
    s.multpage = 1;
    const job::OutputFormat tif =
        job::OutputFormatAt(common::formats::TypeOf(common::formats::Format::Tif));
    EXPECT_NE(job::StampRefusal(tif, s).find("one file per document"), std::string::npos);
    s.multpage = 0;
    EXPECT_EQ(job::StampRefusal(tif, s), "");
    EXPECT_EQ(job::StampCornerOf("bl"), 3);
    EXPECT_EQ(job::StampCornerWord(1), "tr");
}

}  // namespace
