#include "render/pagerip/MarkupGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace render::pagerip {
namespace {

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool StartsNumber(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-';
}

bool InNumber(char c) {
    return StartsNumber(c) || c == 'e' || c == 'E';
}

// How many numbers a command takes; -1 for letters that are no command.
int Arguments(char command) {
    switch (command) {
        case 'F':
        case 'H':
        case 'h':
        case 'V':
        case 'v':
            return 1;
        case 'M':
        case 'm':
        case 'L':
        case 'l':
            return 2;
        case 'S':
        case 's':
        case 'Q':
        case 'q':
            return 4;
        case 'C':
        case 'c':
            return 6;
        case 'A':
        case 'a':
            return 7;
        case 'Z':
        case 'z':
            return 0;
        default:
            return -1;
    }
}

// Decodes the entities an attribute value may hold; false for one that is not understood.
bool DecodeEntities(std::string_view raw, std::string& out) {
    out.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            out.push_back(raw[i]);
            continue;
        }
        const size_t end = raw.find(';', i);
        if (end == std::string_view::npos) {
            return false;
        }
        const std::string_view name = raw.substr(i + 1, end - i - 1);
        if (name == "amp") {
            out.push_back('&');
        } else if (name == "lt") {
            out.push_back('<');
        } else if (name == "gt") {
            out.push_back('>');
        } else if (name == "quot") {
            out.push_back('"');
        } else if (name == "apos") {
            out.push_back('\'');
        } else if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const unsigned long code = std::strtoul(std::string(name.substr(hex ? 2 : 1)).c_str(),
                                                    nullptr, hex ? 16 : 10);
            // Only ASCII characters matter to the readers. One byte outside it stands for
            // the rest: geometry skips it, and no point number starts with it.
            out.push_back(code < 0x80 ? char(code) : '\x80');
        } else {
            return false;
        }
        i = end;
    }
    return true;
}

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(char(code));
    } else if (code < 0x800) {
        out.push_back(char(0xC0 | (code >> 6)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(char(0xE0 | (code >> 12)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (code >> 18)));
        out.push_back(char(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(char(0x80 | (code & 0x3F)));
    }
}

std::string Utf16ToUtf8(const unsigned char* data, size_t size, bool bigEndian) {
    std::string out;
    out.reserve(size);
    for (size_t i = 2; i + 1 < size; i += 2) {
        uint32_t unit = bigEndian ? (data[i] << 8 | data[i + 1]) : (data[i + 1] << 8 | data[i]);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < size) {
            const uint32_t low =
                bigEndian ? (data[i + 2] << 8 | data[i + 3]) : (data[i + 3] << 8 | data[i + 2]);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, unit);
    }
    return out;
}

}  // namespace

size_t GeometryStall(std::string_view geometry) {
    // Tokens as MuPDF splits them: single letters, and runs of number characters.
    std::vector<size_t> tokens;
    for (size_t s = 0; s < geometry.size();) {
        if (IsLetter(geometry[s])) {
            tokens.push_back(s++);
        } else if (StartsNumber(geometry[s])) {
            tokens.push_back(s);
            while (s < geometry.size() && InNumber(geometry[s])) {
                ++s;
            }
        } else {
            ++s;
        }
    }
    // MuPDF's command loop, counting only: a turn that does not move on would repeat forever.
    const size_t n = tokens.size();
    size_t i = 0;
    char old = 0;
    while (i < n) {
        const size_t start = i;
        char command = geometry[tokens[i]];
        if (StartsNumber(command)) {
            command = old;
        } else {
            ++i;
        }
        const int needed = Arguments(command);
        if (needed < 0) {
            if (old == command) {
                ++i;
            }
        } else if (needed > 0 && i + size_t(needed) - 1 < n) {
            i += size_t(needed);
        }
        old = command;
        if (i == start) {
            return tokens[start];
        }
    }
    return std::string_view::npos;
}

size_t PointsStall(std::string_view points) {
    // MuPDF's loop over the points of a segment, with MuPDF's own number reader, on the value
    // as it would see it (up to a zero byte).
    const std::string text(points);
    const char* const begin = text.c_str();
    const auto skipBlanks = [](const char*& s) {
        while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') {
            ++s;
        }
    };
    const char* s = begin;
    const char* lastTurn = begin;
    bool lastWhole = true;  // the point read in the turn before had both its numbers
    while (*s != 0) {
        const char* const turn = s;
        while (*s == ' ') {
            ++s;
        }
        if (*s == 0) {
            return size_t(turn - begin);  // blanks only: MuPDF would read past the end
        }
        const char* const start = s;
        int numbers = 0;
        for (int k = 0; k < 2 && *s != 0; ++k) {
            skipBlanks(s);
            char* end = nullptr;
            fz_strtof(s, &end);
            numbers += end != s ? 1 : 0;
            s = end;
            skipBlanks(s);
            if (*s == ',') {
                ++s;
            }
        }
        if (s == start) {
            // Cut before the stall, and before a point it left with a number missing.
            return size_t((lastWhole ? turn : lastTurn) - begin);
        }
        lastTurn = turn;
        lastWhole = numbers == 2;
    }
    return std::string_view::npos;
}

size_t IndicesStall(std::string_view indices) {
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
            asked > (s - begin) + kMostInCluster) {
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

int MendMarkup(std::string& part) {
    using Reader = size_t (*)(std::string_view);
    static const struct {
        const char* name;
        Reader stall;
    } kAttributes[] = {{"Data", GeometryStall},
                       {"Clip", GeometryStall},
                       {"Figures", GeometryStall},
                       {"Points", PointsStall},
                       {"Indices", IndicesStall}};
    int mended = 0;
    std::string decoded;
    for (const auto& [attribute, stall] : kAttributes) {
        const size_t nameLength = std::strlen(attribute);
        for (size_t at = part.find(attribute); at != std::string::npos;
             at = part.find(attribute, at + nameLength)) {
            // A whole attribute name: blank before it, then '=' and a quoted value.
            if (at == 0 || !(part[at - 1] == ' ' || part[at - 1] == '\t' ||
                             part[at - 1] == '\n' || part[at - 1] == '\r')) {
                continue;
            }
            size_t p = at + nameLength;
            while (p < part.size() && (part[p] == ' ' || part[p] == '\t' || part[p] == '\n' ||
                                       part[p] == '\r')) {
                ++p;
            }
            if (p >= part.size() || part[p] != '=') {
                continue;
            }
            ++p;
            while (p < part.size() && (part[p] == ' ' || part[p] == '\t' || part[p] == '\n' ||
                                       part[p] == '\r')) {
                ++p;
            }
            if (p >= part.size() || (part[p] != '"' && part[p] != '\'')) {
                continue;
            }
            const size_t begin = p + 1;
            const size_t end = part.find(part[p], begin);
            if (end == std::string::npos) {
                continue;
            }
            const std::string_view raw(part.data() + begin, end - begin);
            size_t cut = std::string_view::npos;
            if (raw.find('&') == std::string_view::npos) {
                cut = stall(raw);
            } else if (!DecodeEntities(raw, decoded) ||
                       stall(decoded) != std::string_view::npos) {
                cut = 0;  // positions in the decoded text do not map back: drop it all
            }
            if (cut != std::string_view::npos) {
                part.erase(begin + cut, raw.size() - cut);
                ++mended;
            }
        }
    }
    return mended;
}

void MendMarkup(fz_context* ctx, fz_buffer* part) {
    if (part == nullptr || part->len < 2) {
        return;
    }
    const unsigned char* data = part->data;
    const bool littleEndian16 = data[0] == 0xFF && data[1] == 0xFE;
    const bool bigEndian16 = data[0] == 0xFE && data[1] == 0xFF;
    std::string text;
    if (littleEndian16 || bigEndian16) {
        // Given as UTF-8 whether or not anything is cut, as MuPDF would convert it anyway.
        text = Utf16ToUtf8(data, part->len, bigEndian16);
        MendMarkup(text);
    } else {
        // MuPDF reads a page as XML whatever comes before its first tag, and only up to its
        // first zero byte, whatever follows: that text is looked at. Images and fonts have a
        // zero byte within their first few, so little of them is.
        const void* zero = std::memchr(data, 0, part->len);
        const size_t markup =
            zero != nullptr ? size_t(static_cast<const unsigned char*>(zero) - data) : part->len;
        text.assign(reinterpret_cast<const char*>(data), markup);
        if (MendMarkup(text) == 0) {
            return;
        }
        text.append(reinterpret_cast<const char*>(data) + markup, part->len - markup);
    }

    // No MuPDF error may unwind through this function's string: a part that cannot be given
    // the room is emptied instead, and fails to parse like any broken part.
    int grown = 1;
    fz_try(ctx) {
        if (part->cap < text.size() + 1) {
            fz_resize_buffer(ctx, part, text.size() + 1);
        }
    }
    fz_catch(ctx) {
        grown = 0;
    }
    if (!grown) {
        part->len = 0;
        return;
    }
    std::memcpy(part->data, text.data(), text.size());
    part->len = text.size();
}

}  // namespace render::pagerip
