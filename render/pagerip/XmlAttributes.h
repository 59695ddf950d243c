#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace render::pagerip {

// One quoted attribute value in a part's text.
struct XmlAttribute {
    std::string_view name;  // as written, with any prefix ("x:Key")
    size_t begin = 0;       // the value's first byte in the text
    size_t end = 0;         // one past its last byte, where the closing quote stands
};

// The quoted attribute values of `text` in their order, found as the XML reader of the MuPDF
// release Debian ships (1.21) finds them: an attribute needs no blank after the value before
// it ("<Path Fill='#F00'Data='M 0,0'/>"), nothing inside comments, CDATA sections, processing
// instructions or declarations is an attribute, and the reader ends at a zero byte. Where that
// reader stops with a syntax error (MuPDF then refuses the whole part) the list ends too.
// Closing tags are not matched against their opening ones: a mismatch stops MuPDF with an
// error, so what follows it is never drawn either way.
std::vector<XmlAttribute> XmlAttributes(std::string_view text);

}  // namespace render::pagerip
