#include "render/pagerip/IndicesGuard.h"

#include <algorithm>
#include <string>

#include <mupdf/fitz.h>

namespace render::pagerip {

size_t IndicesCut(std::string_view indices) {
    // More glyphs, or characters, than any cluster of real text has: a larger glyph count only
    // fills memory, a larger character count costs MuPDF a turn of its loop for each.
    constexpr long kMostInCluster = 4096;
    // MuPDF's loop over glyph mappings on the value as it would see it (up to a zero byte),
    // following only where it stands, with MuPDF's own number reader for the metrics.
    const std::string text(indices);
    const char* const begin = text.c_str();
    const char* s = begin;
    const auto digits = [&s](long* value) {
        long parsed = 0;
        for (; *s >= '0' && *s <= '9'; ++s) {
            parsed = std::min(parsed * 10 + (*s - '0'), kMostInCluster + 1);
        }
        if (value != nullptr) {
            *value = parsed;
        }
    };
    // Glyphs the value asks for: each mapping of real text takes a character at least, so
    // many more glyphs than characters are clusters asking for glyphs the value never lists.
    long asked = 0;
    while (*s != 0) {
        const char* const start = s;
        long characters = 1;
        long glyphs = 1;
        if (*s == '(') {
            ++s;
            digits(&characters);
        }
        if (*s == ':') {
            ++s;
            digits(&glyphs);
        }
        if (*s == ')') {
            ++s;
        }
        glyphs = std::max(glyphs, 1L);
        asked += glyphs;
        if (characters > kMostInCluster || glyphs > kMostInCluster ||
            asked > (s - begin) + kMostInCluster || asked > kMostGlyphs) {
            return size_t(start - begin);
        }
        for (long g = 0; g < glyphs && *s != 0; ++g) {
            digits(nullptr);
            for (int metric = 0; metric < 3 && *s == ','; ++metric) {
                char* end = nullptr;
                fz_strtof(s + 1, &end);
                s = end;
            }
            if (*s == ';') {
                ++s;
            }
        }
        if (s == start) {
            return size_t(start - begin);
        }
    }
    return std::string_view::npos;
}

size_t TextCut(std::string_view unicodeString) {
    long characters = 0;
    for (size_t at = 0; at < unicodeString.size(); ++at) {
        // Every byte but a UTF-8 continuation byte starts a character.
        if ((static_cast<unsigned char>(unicodeString[at]) & 0xC0) != 0x80 &&
            ++characters > kMostGlyphs) {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace render::pagerip
