#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/OutputFormats.h"

namespace settings {

// What becomes of an output file that exists before the run.
enum class IfExists {
    Replace,  // the new image takes its place
    Keep,     // it stays untouched and its page counts as kept
    Rename,   // the new image goes under the first free name beside it: "B_001 (2).png"
};

// What "resize" does with width and height: the exact size (as before fitting was offered);
// the width holds and the height follows each page's proportions; the height holds and the width
// follows; or each page fitted inside width x height keeping its proportions.
enum class ResizeFit { Exact, Width, Height, Box };

// What pages are drawn on: a colour 0xRRGGBB (white by default), or kTransparentBackground.
inline constexpr int kWhiteBackground = 0xFFFFFF;
inline constexpr int kTransparentBackground = -1;

// The conversion settings; every field is named after its key in section "Set" of Profile.ini,
// but for the colour modes.
struct ConvertSettings {
    std::string& Colour(common::formats::Format format) {
        return colours[common::formats::IndexOf(format)];
    }
    const std::string& Colour(common::formats::Format format) const {
        return colours[common::formats::IndexOf(format)];
    }

    int resize = 0;
    int width = 0;
    int height = 0;
    ResizeFit fit = ResizeFit::Exact;  // key "ResizeFit"
    int fitEnlarge = 0;                // key "ResizeEnlarge": a fitted page may grow (1) or not
    int angle = 0;
    // The anti-aliasing bits of graphics and of text (0, 1, 2, 4 or 8): keys "AntiAlias" and
    // "TextAntiAlias".
    int antialias = 8;
    int textAntialias = 8;
    // Black and white: the threshold (-1 the nearer colour, 0..255, 256 found in each page) and
    // the dithering (0 none, 1 Floyd-Steinberg, 2 ordered), keys "Threshold" and "Dither".
    int threshold = -1;
    int dither = 0;
    // What the pages are drawn on (kWhiteBackground, another colour 0xRRGGBB, or
    // kTransparentBackground), key "Background".
    int background = kWhiteBackground;
    // What the files say besides their pixels: 0 basic (the resolution), 1 full (also the sRGB
    // profile, the source document and page, the program), key "Metadata".
    int metadata = 0;
    int xdpi = 0;
    int ydpi = 0;
    int each = 0;
    // The colour mode of each format, by its row in common/OutputFormats.h; the profile keeps
    // it under the row's colour key ("pngc"). Empty for a format without a colour choice.
    std::array<std::string, common::formats::kCount> colours;
    int JQu = 0;
    int compress = 0;
    int TJQu = 0;
    int multpage = 0;
    // WebP, AVIF and JPEG XL: quality 1..100 and lossless (0 or 1).
    int webpQu = 0;
    int webpLossless = 0;
    int avifQu = 0;
    int avifLossless = 0;
    int jxlQu = 0;
    int jxlLossless = 0;
    // Which pages, how their files are named, and what happens to a file that is there
    // already: keys "Pages", "NameTemplate" and "IfExists" (see ProfileKeys.h).
    std::string pages;         // "1-3,7" style ranges; empty: every page
    std::string nameTemplate;  // "{name}_{page:03}" style; empty: the usual names
    IfExists ifExists = IfExists::Replace;
    // The text files beside each page image, key "Text": "txt,hocr,json" style, empty for none.
    std::string text;
    // The stamp burnt into each page image (job/StampNumbers.h), keys "Stamp" (the template,
    // empty for none), "StampStart" (the first {seq}) and "StampAt" ("tl", "tr", "bl" or "br").
    std::string stamp;
    uint64_t stampStart = 1;
    std::string stampAt = "br";

    bool operator==(const ConvertSettings&) const = default;
};

// The quality and lossless fields of a format that has them (WebP, AVIF, JPEG XL); both null for
// the others.
struct LossyFields {
    int ConvertSettings::*quality = nullptr;
    int ConvertSettings::*lossless = nullptr;
};
inline LossyFields LossyFieldsOf(common::formats::Format format) {
    using common::formats::Format;
    switch (format) {
        case Format::Webp:
            return {&ConvertSettings::webpQu, &ConvertSettings::webpLossless};
        case Format::Avif:
            return {&ConvertSettings::avifQu, &ConvertSettings::avifLossless};
        case Format::Jxl:
            return {&ConvertSettings::jxlQu, &ConvertSettings::jxlLossless};
        default:
            return {};
    }
}

// The main window's own values kept beside the record.
struct OutputChoice {
    int type = -1;       // index in the format list
    int mode = -1;       // 0 source folder, 1 specified directory
    std::string output;  // ends with '/'
};

}  // namespace settings
