/*
 * Checks stamp templates and expands them into the text for each page. Walk is the one reader of
 * the template syntax: CheckStampTemplate runs it with callbacks that do nothing, ExpandStamp with
 * callbacks that append, so both accept the same text. StampRefusal runs the check along with the
 * other settings' limits, and StampsOf expands a template for a document's chosen pages. Text is
 * handled by whole UTF-8 characters throughout, so no stamp ends in a broken one.
 */
#include "job/StampNumbers.h"

#include <array>
#include <charconv>

#include "job/WholeDocumentFormat.h"

namespace job {
namespace {

constexpr int kMostDigits = 18;
// A corner's number is its index here, shared by StampCornerOf and StampCornerWord; reordering the
// words changes what a number means.
constexpr std::array<std::string_view, 4> kCorners = {"tl", "tr", "br", "bl"};

// The length of the UTF-8 character at the start of `text`; 0 when it is none (a stray or
// missing continuation byte, an overlong form, a surrogate or a value past U+10FFFF).
size_t CharacterLength(std::string_view text) {
    // Reads the first byte unchecked, so `text` must not be empty; the callers pass a rest that
    // holds at least one byte.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || length > text.size()) {
        return 0;
    }
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. C3 A9 gives 3, then 3 * 64 + 41 = 233, which is U+00E9.
    uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Least value by length, which catches overlong forms: C0 AF decodes to 47, below the 0x80
    // that two bytes must reach.
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// One field of a template: its name and its padding (0 for none).
struct Field {
    // A view into the template, valid only as long as the template's text is.
    std::string_view name;
    int digits = 0;
};

bool ReadField(std::string_view inside, Field* field, std::string* why) {
    const size_t colon = inside.find(':');
    field->name = inside.substr(0, colon);
    if (field->name != "seq" && field->name != "page" && field->name != "name") {
        *why = "the stamp has an unknown field {" + std::string(inside) +
               "} (it may hold {seq}, {seq:0N}, {page}, {page:0N} and {name})";
        return false;
    }
    if (colon == std::string_view::npos) {
        return true;
    }
    const std::string_view padding = inside.substr(colon + 1);
    int digits = 0;
    // Parsing starts after the leading 0, so "04" gives 4. For empty padding the offset is 0,
    // which keeps the start from passing the end; the size test below then refuses it.
    const auto [end, error] =
        std::from_chars(padding.data() + (padding.empty() ? 0 : 1), padding.data() + padding.size(), digits);
    if (field->name == "name" || padding.size() < 2 || padding[0] != '0' ||
        error != std::errc() || end != padding.data() + padding.size() || digits < 1 ||
        digits > kMostDigits) {
        *why = "the stamp's field {" + std::string(inside) + "} cannot be read: a number is " +
               "padded as {seq:0N} or {page:0N}, N from 1 to " + std::to_string(kMostDigits);
        return false;
    }
    field->digits = digits;
    return true;
}

// Digits are a minimum width: 7 with 4 digits becomes "0007", while 12345 stays whole.
std::string Padded(uint64_t value, int digits) {
    std::string text = std::to_string(value);
    if (static_cast<int>(text.size()) < digits) {
        text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
    }
    return text;
}

// Walks a template: literal text to `literal`, each field to `field`. False at the first fault.
template <typename Literal, typename FieldFn>
bool Walk(std::string_view text, Literal literal, FieldFn field, std::string* why) {
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        // Doubled braces are tested before fields, so "{{seq}}" comes out as the literal text
        // "{seq}" and is not read as a field.
        if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
            literal(text.substr(i, 1));
            i += 2;
        } else if (c == '{') {
            // The field ends at the first '}', so in "{seq}}}" the two braces left over make one
            // literal brace.
            const size_t close = text.find('}', i);
            Field f;
            if (close == std::string_view::npos) {
                *why = "the stamp has a field that is not closed: '" + std::string(text.substr(i)) +
                       "' (a brace itself is written {{ or }})";
                return false;
            }
            if (!ReadField(text.substr(i + 1, close - i - 1), &f, why)) {
                return false;
            }
            field(f);
            i = close + 1;
        } else if (c == '}') {
            *why = "the stamp has a '}' that closes no field (a brace itself is written }})";
            return false;
        } else {
            const size_t length = CharacterLength(text.substr(i));
            if (length == 0 || (length == 1 && IsControl(static_cast<unsigned char>(c)))) {
                *why = length == 0 ? "the stamp is not UTF-8 text"
                                   : "the stamp holds a control character (a line break, a tab...)";
                return false;
            }
            literal(text.substr(i, length));
            i += length;
        }
    }
    return true;
}

// A document's name as stamp text: control characters and bytes that are no UTF-8 as '_'.
std::string Printable(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        const size_t length = CharacterLength(name.substr(i));
        if (length == 0 || (length == 1 && IsControl(static_cast<unsigned char>(name[i])))) {
            out.push_back('_');
            // Moves on a single byte, so a valid character right after a bad byte is still
            // recognised.
            i += 1;
        } else {
            out.append(name.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace

bool CheckStampTemplate(std::string_view text, std::string* why) {
    if (text.size() > kMostStampBytes) {
        *why = "the stamp is longer than " + std::to_string(kMostStampBytes) + " bytes";
        return false;
    }
    // Stops at the first fault, the one `why` describes.
    return Walk(text, [](std::string_view) {}, [](const Field&) {}, why);
}

std::string ExpandStamp(std::string_view text, const StampFields& fields) {
    std::string out;
    std::string why;
    // The result and `why` are dropped: a faulty template yields the text before its fault, so
    // callers check the template first.
    Walk(
        text, [&](std::string_view piece) { out.append(piece); },
        [&](const Field& field) {
            if (field.name == "seq") {
                out += Padded(fields.seq, field.digits);
            } else if (field.name == "page") {
                out += Padded(static_cast<uint64_t>(fields.page < 0 ? 0 : fields.page),
                              field.digits);
            } else {
                out += Printable(fields.name);
            }
        },
        &why);
    // A template within the limit can still expand beyond it, through a long name or padding.
    if (out.size() > kMostStampBytes) {
        size_t cut = kMostStampBytes;
        // out[cut] is the first byte to be dropped. While it is a continuation byte the cut moves
        // back, so a two-byte character straddling the limit goes entirely.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        out.resize(cut);
    }
    return out;
}

std::vector<std::string> StampsOf(std::string_view text, uint64_t firstSeq,
                                  const std::vector<int>& chosen, const std::string& name) {
    std::vector<std::string> stamps;
    // No template gives an empty list, not one empty stamp per page.
    if (text.empty()) {
        return stamps;
    }
    stamps.reserve(chosen.size());
    StampFields fields;
    fields.name = name;
    for (size_t i = 0; i < chosen.size(); ++i) {
        // The sequence follows the position among the chosen pages, not the page number: pages 3
        // and 7 with firstSeq 10 get 10 and 11. Stamp i belongs to chosen[i].
        fields.seq = firstSeq + i;
        fields.page = chosen[i];
        stamps.push_back(ExpandStamp(text, fields));
    }
    return stamps;
}

std::optional<int> StampCornerOf(std::string_view word) {
    for (size_t i = 0; i < kCorners.size(); ++i) {
        if (kCorners[i] == word) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

std::string_view StampCornerWord(int corner) {
    // A number outside 0 to 3 falls back to "br".
    return corner >= 0 && corner < 4 ? kCorners[static_cast<size_t>(corner)] : kCorners[2];
}

// Returns the first reason found, or empty text when the stamp can be burnt; without a stamp its
// other settings are not looked at.
std::string StampRefusal(const OutputFormat& format, const settings::ConvertSettings& s) {
    if (s.stamp.empty()) {
        return {};
    }
    if (std::string why; !CheckStampTemplate(s.stamp, &why)) {
        return "the stamp '" + s.stamp + "' cannot be burnt: " + why;
    }
    // Tests whether a corner was found, not its number, so corner 0 ("tl") passes.
    if (!StampCornerOf(s.stampAt)) {
        return "the stamp's corner '" + s.stampAt + "' is none of tl, tr, bl and br";
    }
    if (s.stampStart > kMostStampStart) {
        return "the stamp's start number " + std::to_string(s.stampStart) + " is above " +
               std::to_string(kMostStampStart);
    }
    if (WritesOneFilePerDocument(format, s)) {
        return "a stamp is burnt into page images: it is not available with one file per "
               "document (a merged TIFF or a PDF)";
    }
    return {};
}

}  // namespace job
