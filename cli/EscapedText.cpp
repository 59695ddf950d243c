/*
 * Copies a text byte by byte, replacing control characters and backslashes with visible escapes;
 * those with a letter of their own are done in the switch, whose `continue` passes over the octal
 * step.
 */
#include "cli/EscapedText.h"

namespace cli {

std::string EscapedText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // A plain char may be signed; as unsigned, the bytes from 0x80 up, such as those of UTF-8
        // names, do not fall below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\a':
                out += "\\a";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\f':
                out += "\\f";
                continue;
            case '\v':
                out += "\\v";
                continue;
            default:
                break;
        }
        if (byte < 0x20 || byte == 0x7f) {
            // Three digits in each case, so a digit that follows is not taken for part of the
            // escape: 0x1b gives \033 and 0x7f gives \177.
            out += '\\';
            out += static_cast<char>('0' + ((byte >> 6) & 7));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace cli
