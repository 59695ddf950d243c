#pragma once

// The output formats, one row each, in the order of the window's format list. Every part that
// needs to know a format reads its row here: the window's list and settings pages, the profile's
// colour keys, the command line's --format names, the job's engine code and file extension.
//
// A row's position is the number the profile keeps as "type" (and the window's list index):
// rows are only ever added at the end, and an id is never reused.
//
// A new format needs:
//   - a row at the end of kRows (and its id at the end of Format): its extension, its list label
//     (which names "(*.<extension>)"), the engine's code (ICF_* in engine/imgconv.h), the kit's
//     format id (engine/kit/Image.h), its colour key and default colour mode and the modes it
//     offers (or none), raster or vector, its --format name, whether the JPEG page's quality
//     goes with it, and what a page costs its writer in memory (bytes per pixel, measured);
//   - its writer in the engine (engine/codecs, and its entry in engine/api/RasterWriter.cpp for
//     the colour steps it takes);
//   - its settings page (ui/sheet, a CColourPage with its template in resources/templates) and
//     its description (ui/sheet/FormatDescriptions.cpp, whose switch names every id) when it
//     offers colour modes;
//   - its --format name in the manual (docs/man/vellora-convert.1; a test holds the manual to
//     this table).
// The settings record holds a colour mode for every row (settings::ConvertSettings::colours),
// so the profile, the command line's --format, --colour and --help, the job and the report take
// the new format as they are.

#include <array>
#include <cstddef>
#include <iterator>
#include <span>
#include <string_view>

#include "common/ProductWords.h"
#include "common/Text.h"

namespace common::formats {

// The formats' ids; the value is the row's position.
enum class Format : int {
    Jpg, Tif, Bmp, Png, Gif, Pcx, Wmf, Emf, Tga, Jp2, Jpc, Ras, Webp, Avif, Jxl, Pdf, PdfImage
};

enum class Kind {
    Raster,  // pixels: the engine decodes, scales, reduces and encodes the page
    Vector,  // a metafile that holds the page's picture
    // One file per document that the renderer writes from the pages themselves (PDF: text,
    // drawings and images as the document has them; or each page as one picture, which the
    // engine makes in the row's colour mode, with the page's words invisibly over it).
    Document,
};

struct FormatRow {
    Format id;
    // The extension of the format's files, without the dot.
    std::string_view extension;
    // The window's list entry. Profiles and the window show it: every byte counts.
    std::string_view label;
    // The engine's format code (ICF_* in engine/imgconv.h); 0 for a Document format.
    int engineCode;
    // The kit's format id (engine/kit/Image.h), 0 for a format the kit does not write.
    int kitFormat;
    // The profile key of the format's colour mode, its value when the profile has none and the
    // modes offered, in list order; all empty for a format without a colour choice.
    std::string_view colourKey;
    std::string_view defaultColour;
    std::span<const std::string_view> colours;
    Kind kind;
    // The name --format takes.
    std::string_view cliName;
    // The JPEG page's quality goes with this format (the run takes it, the report shows it).
    bool jpegQuality;
    // A render worker's peak memory beyond its own while it writes a true-colour page in this
    // format, in bytes per pixel of the page: measured at 600 dpi (the largest resolution) on
    // the sample documents (mb01, mb02: the peak beyond that of the same page to PNG, plus
    // PNG's 0.75) and rounded up; WebP and AVIF keeping every pixel have their own
    // (job/PageMemory). The banded formats stay below a band's worth whatever the size, so
    // theirs is an upper bound for big pages. The job schedules pages by it (job/PageMemory); 0
    // for a Document format, which holds no page's pixels.
    double peakBytesPerPixel;
    // The format's files carry the page's transparency (--background transparent): an alpha
    // channel its own readers take, written by our encoder. PNG, TIFF (unassociated alpha), TGA
    // (32 bits), WebP, AVIF and JPEG XL do. JPEG has none; BMP's alpha is read by few programs;
    // GIF and PCX keep at most one transparent palette entry; Sun Raster has no alpha; JPEG 2000
    // could carry one, but its pages are coded as colour alone; a metafile's bitmap and a PDF
    // page are drawn on what lies beneath them.
    bool alpha = false;
};

namespace colour = common::words::colour;

inline constexpr FormatRow kRows[] = {
    {Format::Jpg, "jpg", "JPEG Files(*.jpg)", 4, 3, "jpgc", colour::kTrueColour,
     colour::kTrueOrGrays, Kind::Raster, "jpg", true, 4.0},
    // The TIFF entry ends with a blank, as the list has always shown it.
    {Format::Tif, "tif", "TIFF Files(*.tif) ", 7, 6, "tifc", colour::kTrueColour, colour::kAll,
     Kind::Raster, "tif", false, 0.75, true},
    {Format::Bmp, "bmp", "BMP Files(*.bmp)", 1, 1, "bmpc", colour::kTrueColour, colour::kAll,
     Kind::Raster, "bmp", false, 0.75},
    {Format::Png, "png", "PNG Files(*.png)", 5, 4, "pngc", colour::kTrueColour, colour::kAll,
     Kind::Raster, "png", false, 0.75, true},
    {Format::Gif, "gif", "GIF Files(*.gif)", 6, 2, "gifc", colour::k256Colours, colour::kForGif,
     Kind::Raster, "gif", false, 4.75},
    {Format::Pcx, "pcx", "PCX Files(*.pcx)", 8, 8, "pcxc", colour::kTrueColour, colour::kAll,
     Kind::Raster, "pcx", false, 0.75},
    {Format::Wmf, "wmf", "WMF Files(*.wmf)", 3, 0, "", "", {}, Kind::Vector, "wmf", false, 0.75},
    {Format::Emf, "emf", "EMF Files(*.emf)", 2, 0, "", "", {}, Kind::Vector, "emf", false, 0.75},
    {Format::Tga, "tga", "TGA Files(*.tga)", 9, 7, "tgac", colour::kTrueColour, colour::kForTga,
     Kind::Raster, "tga", false, 0.75, true},
    {Format::Jp2, "jp2", "JPEG2000 Files(*.jp2)", 10, 11, "jp2c", colour::kTrueColour,
     colour::kTrueOrGrays, Kind::Raster, "jp2", true, 2.0},
    {Format::Jpc, "jpc", "JPEG2000 Files(*.jpc)", 12, 12, "jpcc", colour::kTrueColour,
     colour::kTrueOrGrays, Kind::Raster, "jpc", true, 2.0},
    {Format::Ras, "ras", "RAS Files(*.ras)", 11, 15, "rasc", colour::kTrueColour,
     colour::kTrueOrGrays, Kind::Raster, "ras", false, 0.75},
    {Format::Webp, "webp", "WebP Files(*.webp)", 13, 16, "webpc", colour::kTrueColour,
     colour::kTrueOrGrays, Kind::Raster, "webp", false, 3.0, true},
    {Format::Avif, "avif", "AVIF Files(*.avif)", 14, 17, "avifc", colour::kTrueColour,
     colour::kTrueOrGrays, Kind::Raster, "avif", false, 4.5, true},
    {Format::Jxl, "jxl", "JPEG XL Files(*.jxl)", 15, 18, "jxlc", colour::kTrueColour,
     colour::kTrueOrGrays, Kind::Raster, "jxl", false, 4.75, true},
    {Format::Pdf, "pdf", "PDF Files(*.pdf)", 0, 0, "", "", {}, Kind::Document, "pdf", false, 0.0},
    // A page's picture: JPEG at the JPEG page's quality in true colour, deflated in grays or a
    // palette, CCITT group 4 in black and white.
    {Format::PdfImage, "pdf", "PDF (page images, searchable)(*.pdf)", 0, 0, "pdfic",
     colour::kTrueColour, colour::kAll, Kind::Document, "pdf-image", true, 0.0},
};

inline constexpr std::size_t kCount = std::size(kRows);

// The format the window starts with and the profile names when it has no "type".
inline constexpr Format kDefault = Format::Jpg;

constexpr std::size_t IndexOf(Format format) {
    return static_cast<std::size_t>(format);
}

constexpr const FormatRow& Row(Format format) {
    return kRows[IndexOf(format)];
}

// The row at a position of the format list (the profile's "type"); none outside the list.
constexpr const FormatRow* RowAt(int type) {
    if (type < 0 || type >= static_cast<int>(kCount)) {
        return nullptr;
    }
    return &kRows[static_cast<std::size_t>(type)];
}

constexpr int TypeOf(Format format) {
    return static_cast<int>(format);
}

// The row of an engine format code; none for a code no row names (nor for 0, which the
// Document formats give as theirs).
constexpr const FormatRow* RowOfEngineCode(int code) {
    for (const FormatRow& row : kRows) {
        if (row.engineCode == code && row.kind != Kind::Document) {
            return &row;
        }
    }
    return nullptr;
}

// The row whose --format name is `name`, without regard to case ("PNG" names the PNG row);
// none for another name.
constexpr const FormatRow* RowOfCliName(std::string_view name) {
    for (const FormatRow& row : kRows) {
        if (row.cliName.size() != name.size()) {
            continue;
        }
        std::size_t same = 0;
        while (same < name.size() && LowerAscii(name[same]) == LowerAscii(row.cliName[same])) {
            ++same;
        }
        if (same == name.size()) {
            return &row;
        }
    }
    return nullptr;
}

// The list entries in list order, for the window's format list.
inline constexpr std::array<std::string_view, kCount> kLabels = [] {
    std::array<std::string_view, kCount> labels{};
    for (std::size_t i = 0; i < kCount; ++i) {
        labels[i] = kRows[i].label;
    }
    return labels;
}();

// Every row sits at its id's position, names its own extension as "(*.<extension>)" and offers
// its default colour mode when it has a colour key.
static_assert([] {
    for (std::size_t i = 0; i < kCount; ++i) {
        const FormatRow& row = kRows[i];
        if (IndexOf(row.id) != i) {
            return false;
        }
        const std::size_t at = row.label.find("(*.");
        if (at == std::string_view::npos ||
            row.label.substr(at + 3, row.extension.size()) != row.extension ||
            row.label.substr(at + 3 + row.extension.size(), 1) != ")") {
            return false;
        }
        if (row.colourKey.empty() != row.colours.empty()) {
            return false;
        }
        bool offered = row.colourKey.empty();
        for (std::string_view mode : row.colours) {
            offered = offered || mode == row.defaultColour;
        }
        if (!offered) {
            return false;
        }
    }
    return true;
}());

}  // namespace common::formats
