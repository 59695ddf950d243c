// The sRGB profile comes from Little CMS (liblcms2), which builds sRGB and gray profiles from
// their defining numbers: the profile is the library's own rather than a blob of bytes kept in
// our tree, and lcms2 is the colour library Debian's imaging stack already shares. It is saved
// as lcms2 makes it, ICC version 4 with the sRGB tone curve as a parametric curve: 588 bytes,
// where the same profile as version 2 (sampled curves) takes 8.8 KB in every file. A reader that
// skips version 4 profiles takes the pixels as sRGB, which they are. The creation date is fixed
// so that the same page gives the same file on every run.
//
// The EXIF and XMP blocks are a few fixed fields each, written here without a library.
#include "engine/codecs/MetadataBlocks.h"

#include <lcms2.h>

#include <array>
#include <memory>
#include <mutex>

#include "common/ByteOrder.h"

namespace engine::codecs::metadata {
namespace {

// TIFF field types and the tags of the EXIF block.
constexpr uint16_t kShort = 3;
constexpr uint16_t kRational = 5;
constexpr uint16_t kXResolution = 0x011A;
constexpr uint16_t kYResolution = 0x011B;
constexpr uint16_t kResolutionUnit = 0x0128;
constexpr uint16_t kInch = 2;

// Appends `text` to `xml` with the five XML specials escaped, bytes that are not UTF-8 as
// U+FFFD and control characters left out.
void AppendXmlText(std::string& xml, const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    for (size_t i = 0; i < size;) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            switch (c) {
                case '&':
                    xml += "&amp;";
                    break;
                case '<':
                    xml += "&lt;";
                    break;
                case '>':
                    xml += "&gt;";
                    break;
                case '"':
                    xml += "&quot;";
                    break;
                case '\'':
                    xml += "&apos;";
                    break;
                default:
                    if (c >= 0x20 && c != 0x7F) {
                        xml += char(c);
                    }
            }
            ++i;
            continue;
        }
        // A well-formed UTF-8 sequence of 2 to 4 bytes (no overlong forms, no surrogates).
        size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        if (length != 0 && i + length <= size) {
            const unsigned char second = bytes[i + 1];
            const unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
            bool valid = second >= low && second <= high;
            for (size_t k = 2; valid && k < length; ++k) {
                valid = (bytes[i + k] & 0xC0) == 0x80;
            }
            if (valid) {
                xml.append(text, i, length);
                i += length;
                continue;
            }
        }
        xml += "\xEF\xBF\xBD";
        ++i;
    }
}

// Saves `profile` (and closes it); empty when it cannot.
std::vector<uint8_t> Saved(cmsHPROFILE profile) {
    std::vector<uint8_t> bytes;
    if (profile == nullptr) {
        return bytes;
    }
    cmsUInt32Number size = 0;
    if (cmsSaveProfileToMem(profile, nullptr, &size) != 0 && size >= 128) {
        bytes.resize(size);
        if (cmsSaveProfileToMem(profile, bytes.data(), &size) == 0) {
            bytes.clear();
        }
    }
    cmsCloseProfile(profile);
    if (!bytes.empty()) {
        // The header's creation date and time (six 16-bit fields at byte 24): fixed.
        constexpr std::array<uint16_t, 6> kDate = {2000, 1, 1, 0, 0, 0};
        for (size_t k = 0; k < kDate.size(); ++k) {
            common::PutBe(bytes.data() + 24 + 2 * k, kDate[k], 2);
        }
    }
    return bytes;
}

// sRGB's white point (D65) and tone curve on one gray channel.
cmsHPROFILE GrayProfile() {
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    // IEC 61966-2-1: Y = ((X + 0.055) / 1.055)^2.4 from 0.04045 up, X / 12.92 below.
    const cmsFloat64Number srgb[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
    cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
    if (curve == nullptr) {
        return nullptr;
    }
    cmsHPROFILE profile = cmsCreateGrayProfile(&white, curve);
    cmsFreeToneCurve(curve);
    cmsMLU* description = cmsMLUalloc(nullptr, 1);
    const bool described = profile != nullptr && description != nullptr &&
                           cmsMLUsetASCII(description, "en", "US", "Gray, sRGB tone curve") &&
                           cmsWriteTag(profile, cmsSigProfileDescriptionTag, description);
    if (description != nullptr) {
        cmsMLUfree(description);
    }
    if (profile != nullptr && !described) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}

}  // namespace

std::vector<uint8_t> ExifResolution(int xDpi, int yDpi) {
    constexpr size_t kEntries = 3;
    constexpr size_t kDirectory = 8;
    constexpr size_t kValues = kDirectory + 2 + kEntries * 12 + 4;
    std::vector<uint8_t> exif(kValues + 16, 0);
    uint8_t* at = exif.data();
    at[0] = 'I';
    at[1] = 'I';
    common::PutLe(at + 2, 42, 2);
    common::PutLe(at + 4, kDirectory, 4);
    common::PutLe(at + kDirectory, kEntries, 2);
    const auto entry = [at](size_t index, uint16_t tag, uint16_t type, uint32_t value) {
        uint8_t* e = at + kDirectory + 2 + index * 12;
        common::PutLe(e, tag, 2);
        common::PutLe(e + 2, type, 2);
        common::PutLe(e + 4, 1, 4);
        common::PutLe(e + 8, value, type == kShort ? 2 : 4);
    };
    entry(0, kXResolution, kRational, kValues);
    entry(1, kYResolution, kRational, kValues + 8);
    entry(2, kResolutionUnit, kShort, kInch);
    common::PutLe(at + kValues, uint32_t(xDpi), 4);
    common::PutLe(at + kValues + 4, 1, 4);
    common::PutLe(at + kValues + 8, uint32_t(yDpi), 4);
    common::PutLe(at + kValues + 12, 1, 4);
    return exif;
}

std::string Software() {
    return "Pelquin Vellora " VELLORA_VERSION;
}

std::string PageName(int page) {
    return "Page " + std::to_string(page);
}

std::string XmpPacket(const kit::Metadata& metadata) {
    std::string xmp =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\"\n"
        "    xmlns:dc=\"http://purl.org/dc/elements/1.1/\"\n"
        "    xmlns:prism=\"http://prismstandard.org/namespaces/basic/2.0/\"\n"
        "    xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n";
    if (!metadata.sourceName.empty()) {
        xmp += "   <dc:source>";
        AppendXmlText(xmp, metadata.sourceName);
        xmp += "</dc:source>\n";
    }
    if (metadata.sourcePage > 0) {
        xmp += "   <prism:startingPage>" + std::to_string(metadata.sourcePage) +
               "</prism:startingPage>\n";
    }
    xmp += "   <xmp:CreatorTool>";
    AppendXmlText(xmp, Software());
    xmp +=
        "</xmp:CreatorTool>\n"
        "  </rdf:Description>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end=\"r\"?>";
    return xmp;
}

const std::vector<uint8_t>& SrgbProfile(bool gray) {
    static std::once_flag made;
    static std::array<std::vector<uint8_t>, 2> profiles;
    std::call_once(made, [] {
        profiles[0] = Saved(cmsCreate_sRGBProfile());
        profiles[1] = Saved(GrayProfile());
    });
    return profiles[gray ? 1 : 0];
}

}  // namespace engine::codecs::metadata
