#include "render/pagerip/MarkupGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "render/pagerip/XmlAttributes.h"

namespace render::pagerip {
namespace {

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
            AppendUtf8(out, code <= 0x10FFFF ? uint32_t(code) : 0xFFFDu);
        } else {
            return false;
        }
        i = end;
    }
    return true;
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

// Writes `value` back as attribute text between `quote`s.
std::string Escaped(std::string_view value, char quote) {
    std::string out;
    for (const char c : value) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == quote) {
            out += c == '"' ? "&quot;" : "&apos;";
        } else if (c == '\0') {
            out += "&#0;";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

enum class Kind { kGeometry, kPoints, kIndices, kText, kNumbers, kTransform, kAngle };

// The attributes mended, by the name MuPDF looks them up with on any element.
bool KindOf(std::string_view name, Kind* kind) {
    static const struct {
        std::string_view name;
        Kind kind;
    } kAttributes[] = {
        {"Data", Kind::kGeometry},          {"Clip", Kind::kGeometry},
        {"Figures", Kind::kGeometry},       {"Points", Kind::kPoints},
        {"Indices", Kind::kIndices},        {"UnicodeString", Kind::kText},
        {"StartPoint", Kind::kNumbers},
        {"Point", Kind::kNumbers},          {"Point1", Kind::kNumbers},
        {"Point2", Kind::kNumbers},         {"Point3", Kind::kNumbers},
        {"Size", Kind::kNumbers},           {"RenderTransform", Kind::kTransform},
        {"Matrix", Kind::kTransform},       {"Transform", Kind::kTransform},
        {"StrokeThickness", Kind::kNumbers}, {"StrokeDashArray", Kind::kNumbers},
        {"StrokeDashOffset", Kind::kNumbers}, {"RotationAngle", Kind::kAngle},
    };
    for (const auto& attribute : kAttributes) {
        if (attribute.name == name) {
            *kind = attribute.kind;
            return true;
        }
    }
    return false;
}

// Where a value to be cut is cut, or npos.
size_t CutOf(Kind kind, std::string_view value) {
    switch (kind) {
        case Kind::kGeometry:
            return GeometryCut(value);
        case Kind::kPoints:
            return PointsCut(value);
        case Kind::kText:
            return TextCut(value);
        default:
            return IndicesCut(value);
    }
}

// A value's mended text, or false when it needs none; counted in `mends`.
bool Mend(Kind kind, std::string_view raw, char quote, std::string* mended, MarkupMends& mends) {
    std::string decoded;
    const bool entities = raw.find('&') != std::string_view::npos;
    const bool decodable = entities && DecodeEntities(raw, decoded);
    if (kind == Kind::kNumbers || kind == Kind::kTransform || kind == Kind::kAngle) {
        std::string value(decodable ? std::string_view(decoded) : raw);
        const int limited = kind == Kind::kAngle       ? ReduceAngles(value)
                            : kind == Kind::kTransform ? LimitTransform(value)
                                                       : LimitNumbers(value);
        if (limited == 0) {
            return false;
        }
        mends.numbers += limited;
        *mended = decodable ? Escaped(value, quote) : value;
        return true;
    }
    size_t cut = std::string_view::npos;
    if (!entities) {
        cut = CutOf(kind, raw);
    } else if (!decodable || CutOf(kind, decoded) != std::string_view::npos) {
        cut = 0;  // positions in the decoded text do not map back: drop it all
    }
    if (cut == std::string_view::npos) {
        return false;
    }
    switch (kind) {
        case Kind::kGeometry:
            ++mends.geometry;
            break;
        case Kind::kPoints:
            ++mends.points;
            break;
        case Kind::kText:
            ++mends.text;
            break;
        default:
            ++mends.indices;
            break;
    }
    *mended = std::string(raw.substr(0, cut));
    return true;
}

std::string Counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Says on the page what was mended.
void Warn(fz_context* ctx, const MarkupMends& mends) {
    if (mends.geometry > 0) {
        fz_warn(ctx, "path data cut short where it cannot be drawn (%s)",
                Counted(mends.geometry, "value", "values").c_str());
    }
    if (mends.points > 0) {
        fz_warn(ctx, "segment points cut short where they cannot be drawn (%s)",
                Counted(mends.points, "list", "lists").c_str());
    }
    if (mends.indices > 0) {
        fz_warn(ctx, "glyph indices cut short where they cannot be read (%s)",
                Counted(mends.indices, "run", "runs").c_str());
    }
    if (mends.text > 0) {
        fz_warn(ctx, "text cut short after %ld characters (%s)", kMostGlyphs,
                Counted(mends.text, "run", "runs").c_str());
    }
    if (mends.numbers > 0) {
        fz_warn(ctx, "numbers too large to draw brought within range (%s)",
                Counted(mends.numbers, "number", "numbers").c_str());
    }
}

}  // namespace

// The key a resource reference names, as MuPDF takes it: what follows "{StaticResource " up
// to the last '}'.
std::string_view ReferencedKey(std::string_view reference) {
    const std::string_view key = reference.substr(16);
    return key.substr(0, std::min(key.rfind('}'), key.size()));
}

MarkupMends MendMarkup(std::string& part) {
    struct Edit {
        size_t begin;
        size_t end;
        std::string text;
    };
    MarkupMends mends;
    std::vector<Edit> edits;
    const std::vector<XmlAttribute> attributes = XmlAttributes(part);
    // Path data, clips and transforms may name a resource instead; MuPDF reads the value as it
    // stands when no resource of that key is found. A key given in this part, or any key when a
    // dictionary of another part may hold it, is taken to be found, and the value left alone.
    std::vector<std::string_view> keys;
    bool remote = false;
    for (const XmlAttribute& attribute : attributes) {
        const std::string_view value(part.data() + attribute.begin, attribute.end - attribute.begin);
        if (attribute.name == "x:Key") {
            keys.push_back(value);
        }
        remote = remote || attribute.name == "Source";
    }
    const auto found = [&keys, remote](std::string_view value) {
        return IsResourceReference(value) &&
               (remote || std::find(keys.begin(), keys.end(), ReferencedKey(value)) != keys.end());
    };
    for (const XmlAttribute& attribute : attributes) {
        Kind kind;
        if (!KindOf(attribute.name, &kind)) {
            continue;
        }
        const std::string_view raw(part.data() + attribute.begin, attribute.end - attribute.begin);
        if ((kind == Kind::kGeometry || kind == Kind::kTransform) && found(raw)) {
            continue;
        }
        std::string mended;
        if (Mend(kind, raw, part[attribute.end], &mended, mends)) {
            edits.push_back({attribute.begin, attribute.end, std::move(mended)});
        }
    }
    if (edits.empty()) {
        return mends;
    }
    // Copied once, whatever the number of edits.
    std::string mended;
    mended.reserve(part.size());
    size_t copied = 0;
    for (const Edit& edit : edits) {
        mended.append(part, copied, edit.begin - copied);
        mended += edit.text;
        copied = edit.end;
    }
    mended.append(part, copied, std::string::npos);
    part = std::move(mended);
    return mends;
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
        Warn(ctx, MendMarkup(text));
    } else {
        // MuPDF reads a page as XML whatever comes before its first tag, and only up to its
        // first zero byte, whatever follows: that text is looked at. Images and fonts have a
        // zero byte within their first few, so little of them is.
        const void* zero = std::memchr(data, 0, part->len);
        const size_t markup =
            zero != nullptr ? size_t(static_cast<const unsigned char*>(zero) - data) : part->len;
        text.assign(reinterpret_cast<const char*>(data), markup);
        const MarkupMends mends = MendMarkup(text);
        if (mends.Total() == 0) {
            return;
        }
        Warn(ctx, mends);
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
