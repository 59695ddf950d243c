// The XMP packet of full metadata stays well-formed XML whatever the document's file name holds.

#include <gtest/gtest.h>

#include <string>

#include "engine/codecs/MetadataBlocks.h"

namespace {

using engine::codecs::metadata::XmpPacket;

std::string SourceOf(const std::string& packet) {
    const size_t open = packet.find("<dc:source>");
    const size_t close = packet.find("</dc:source>");
    if (open == std::string::npos || close == std::string::npos) {
        return "(none)";
    }
    return packet.substr(open + 11, close - open - 11);
}

TEST(XmpPacket, NamesAreEscapedAndStrayBytesReplaced) {
    const struct {
        std::string name;
        std::string source;
    } cases[] = {
        {"plain.xps", "plain.xps"},
        {"R&D <1> \"a\" 'b'.xps", "R&amp;D &lt;1&gt; &quot;a&quot; &apos;b&apos;.xps"},
        // UTF-8 kept as it is, from two bytes to four.
        {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x84.xps",
         "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x84.xps"},
        // A Latin-1 byte, a cut sequence, an overlong form, a surrogate: U+FFFD each byte.
        {"caf\xE9.xps", "caf\xEF\xBF\xBD.xps"},
        {"a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        // Control characters have no place in XML 1.0.
        {"tab\there\x01\x7F.xps", "tabhere.xps"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SourceOf(XmpPacket({true, c.name, 1})), c.source) << c.name;
    }
}

TEST(XmpPacket, SaysOnlyWhatIsKnown) {
    const std::string unknown = XmpPacket({true, "", 0});
    EXPECT_EQ(SourceOf(unknown), "(none)");
    EXPECT_EQ(unknown.find("startingPage"), std::string::npos);
    EXPECT_NE(unknown.find("<xmp:CreatorTool>Pelquin Vellora "), std::string::npos);
    EXPECT_NE(XmpPacket({true, "a.xps", 12}).find("<prism:startingPage>12</prism:startingPage>"),
              std::string::npos);
}

}  // namespace
