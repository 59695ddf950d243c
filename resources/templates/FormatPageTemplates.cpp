/*
 * Builds the settings page of each output format as constant data, worked out at compile time.
 * Small layout functions produce the control arrays that several formats have in common, while
 * JPEG, TIFF and PDF images spell out their own. The colour lists come from the common formats
 * table, so a page offers the modes its format has there. Page wraps each array in a dialog record
 * of one size and font, and the functions at the end hand out references to these records.
 */
#include <array>
#include <span>
#include <string_view>

#include "common/OutputFormats.h"
#include "common/ProductWords.h"
#include "resources/templates/SheetPageTemplates.h"

namespace resources::templates {
namespace {

using K = ControlKind;
using namespace format_page;
namespace compression = common::words::compression;
namespace formats = common::formats;
using formats::Format;

// The layout shared by the pages that hold a colour list only.
constexpr std::array<ControlTemplate, 4> ColourOnlyPage(int listId,
                                                        std::span<const std::string_view> modes,
                                                        int descriptionWidth) {
    // Only the view of `modes` is stored, so the strings behind it must outlive the page; the
    // formats table provides that. Controls with kNoId cannot be told apart by id: Find(kNoId)
    // stops at the first one, the "Introduce:" label.
    return {{
        {kNoId, K::Label, "Introduce:", 10, 5, 35, 8},
        {kDescription, K::Label, "", 10, 15, descriptionWidth, 60},
        {kNoId, K::GroupBox, "Color", 10, 85, 225, 40},
        {listId, K::DropDownList, "", 20, 100, 205, 30, kNoStyle, modes},
    }};
}

// Shown in an EditCombo, so these two words are proposals and other text may be typed; code that
// reads the field has to expect more than them.
constexpr std::array<std::string_view, 2> kThresholds = {"nearest", "auto"};
// Shown in a DropDownList, so the choice is limited to these entries.
constexpr std::array<std::string_view, 3> kDithers = {"None", "Floyd-Steinberg", "Ordered"};

// How black and white is made, on one row at `y`.
constexpr std::array<ControlTemplate, 4> BlackWhiteRow(int y) {
    // Labels sit 2 units lower than their fields to line up with the text inside them: with y =
    // 135 the fields start at 135 and the labels at 137. The dither list ends at x 157 + 68 = 225,
    // the same right edge as the colour list above it (20 + 205). The doubled "&&" shows as one
    // "&".
    return {{
        {kThresholdLabel, K::Label, "B&&W threshold", 20, y + 2, 50, 8},
        {kThreshold, K::EditCombo, "", 72, y, 50, 50, kNoStyle, kThresholds},
        {kDitherLabel, K::Label, "Dither", 130, y + 2, 25, 8},
        {kDither, K::DropDownList, "", 157, y, 68, 50, kNoStyle, kDithers},
    }};
}

// A colour-only page whose list offers black and white, with the row for it under the list.
constexpr std::array<ControlTemplate, 8> BlackWhitePage(int listId,
                                                        std::span<const std::string_view> modes,
                                                        int descriptionWidth) {
    // The colour controls come before the row because the array order is the tab order.
    const std::array<ControlTemplate, 4> page = ColourOnlyPage(listId, modes, descriptionWidth);
    // The colour frame ends at y 85 + 40 = 125, so a row at 135 stays 10 units below it.
    const std::array<ControlTemplate, 4> row = BlackWhiteRow(135);
    // std::array has no joining operation, so the elements are listed one by one. A control added
    // to either part needs its own entry here and a larger array size.
    return {{page[0], page[1], page[2], page[3], row[0], row[1], row[2], row[3]}};
}

// Each format has its own id for the colour list, but the description, threshold and dither ids
// are the same on all these pages. Look such a control up in the template of the page in question,
// since the id alone does not tell the format.
constexpr auto kBmpControls = BlackWhitePage(kBmpColour, formats::Row(Format::Bmp).colours, 225);
constexpr auto kPngControls = BlackWhitePage(kPngColour, formats::Row(Format::Png).colours, 225);
constexpr auto kPcxControls = BlackWhitePage(kPcxColour, formats::Row(Format::Pcx).colours, 225);
constexpr auto kGifControls = BlackWhitePage(kGifColour, formats::Row(Format::Gif).colours, 230);
// These four have no threshold or dither row. A format whose colours come to include black and
// white needs BlackWhitePage instead.
constexpr auto kJp2Controls = ColourOnlyPage(kJp2Colour, formats::Row(Format::Jp2).colours, 230);
constexpr auto kJpcControls = ColourOnlyPage(kJpcColour, formats::Row(Format::Jpc).colours, 230);
constexpr auto kRasControls = ColourOnlyPage(kRasColour, formats::Row(Format::Ras).colours, 230);
constexpr auto kTgaControls = ColourOnlyPage(kTgaColour, formats::Row(Format::Tga).colours, 230);

// A template has no field for a slider's range or position, so the code that builds the page must
// set both and keep the kQualityValue label in step; "90" is just the text it starts with. That
// label, at y 115 to 123, lies under the slider and still inside the frame, which ends at 125.
constexpr std::array<ControlTemplate, 9> kJpegControls = {{
    {kNoId, K::Label, "Introduce:", 10, 5, 35, 8},
    {kDescription, K::Label, "", 10, 15, 225, 25},
    {kNoId, K::GroupBox, "Color", 10, 40, 225, 40},
    {kJpegColour, K::DropDownList, "", 20, 55, 205, 30, kNoStyle,
     formats::Row(Format::Jpg).colours},
    {kNoId, K::GroupBox, "Quality", 10, 85, 225, 40},
    {kNoId, K::Label, "Small Size", 20, 103, 32, 8},
    {kJpegQuality, K::Slider, "", 55, 95, 125, 20, kTicksOnTop},
    {kNoId, K::Label, "High Quality", 185, 103, 40, 8},
    {kQualityValue, K::Label, "90", 120, 115, 15, 8},
}};

// The page of PDF of page images: the pictures' colour mode, the quality of the true-colour
// ones (the JPEG page's, which both pages set) and how black and white is made.
constexpr std::array<ControlTemplate, 13> kPdfImageControls = {{
    {kNoId, K::Label, "Introduce:", 10, 5, 35, 8},
    {kDescription, K::Label, "", 10, 15, 225, 25},
    {kNoId, K::GroupBox, "Color", 10, 40, 225, 40},
    {kPdfImageColour, K::DropDownList, "", 20, 55, 205, 30, kNoStyle,
     formats::Row(Format::PdfImage).colours},
    {kNoId, K::GroupBox, "JPEG quality of true color pages", 10, 85, 225, 40},
    {kNoId, K::Label, "Small Size", 20, 103, 32, 8},
    {kJpegQuality, K::Slider, "", 55, 95, 125, 20, kTicksOnTop},
    {kNoId, K::Label, "High Quality", 185, 103, 40, 8},
    {kQualityValue, K::Label, "90", 120, 115, 15, 8},
    BlackWhiteRow(135)[0],
    BlackWhiteRow(135)[1],
    BlackWhiteRow(135)[2],
    BlackWhiteRow(135)[3],
}};

// The merge check box takes y 130 to 140, so the black and white row starts at 146 here; at 135 it
// would run into the box. Its labels end at 146 + 2 + 8 = 156, inside the page height of 164. The
// quality controls share the compression frame, which is why this slider is only 60 units wide and
// has its value beside it.
constexpr std::array<ControlTemplate, 14> kTiffControls = {{
    {kNoId, K::Label, "Introduce:", 10, 5, 35, 8},
    {kDescription, K::Label, "", 10, 15, 225, 25},
    {kNoId, K::GroupBox, "Color", 10, 40, 225, 40},
    {kTiffColour, K::DropDownList, "", 20, 55, 205, 30, kNoStyle,
     formats::Row(Format::Tif).colours},
    {kNoId, K::GroupBox, "Compress", 10, 85, 225, 40},
    {kTiffCompression, K::DropDownList, "", 20, 99, 95, 30, kNoStyle, compression::kNames},
    {kTiffQualityLabel, K::Label, "Quality", 120, 102, 24, 8},
    {kTiffQuality, K::Slider, "", 145, 95, 60, 20, kTicksOnTop},
    {kQualityValue, K::Label, "90", 210, 102, 15, 8},
    {kTiffMerge, K::CheckBox, "&Merge images into one TIFF file", 10, 130, 116, 10},
    BlackWhiteRow(146)[0],
    BlackWhiteRow(146)[1],
    BlackWhiteRow(146)[2],
    BlackWhiteRow(146)[3],
}};

// The WebP, AVIF and JPEG XL pages: colour mode, quality, lossless.
constexpr std::array<ControlTemplate, 10> LossyPage(int listId,
                                                   std::span<const std::string_view> modes) {
    // Only the list id and the modes differ between the three pages; they share the quality and
    // lossless ids. The value label starts at "80" here, against "90" on the JPEG, TIFF and PDF
    // image pages.
    return {{
        {kNoId, K::Label, "Introduce:", 10, 5, 35, 8},
        {kDescription, K::Label, "", 10, 15, 225, 25},
        {kNoId, K::GroupBox, "Color", 10, 40, 225, 40},
        {listId, K::DropDownList, "", 20, 55, 205, 30, kNoStyle, modes},
        {kNoId, K::GroupBox, "Quality", 10, 85, 225, 40},
        {kNoId, K::Label, "Small Size", 20, 103, 32, 8},
        {kLossyQuality, K::Slider, "", 55, 95, 125, 20, kTicksOnTop},
        {kNoId, K::Label, "High Quality", 185, 103, 40, 8},
        {kQualityValue, K::Label, "80", 120, 115, 15, 8},
        {kLossless, K::CheckBox, "&Lossless: keep every pixel", 10, 130, 116, 10},
    }};
}

// Named constants rather than arguments written straight into Page, because the page keeps only a
// view of the array.
constexpr auto kWebpControls = LossyPage(kWebpColour, formats::Row(Format::Webp).colours);
constexpr auto kAvifControls = LossyPage(kAvifColour, formats::Row(Format::Avif).colours);
constexpr auto kJxlControls = LossyPage(kJxlColour, formats::Row(Format::Jxl).colours);

// `controls` is stored as a view, so it must be an array that lives as long as the page. The
// result of LossyPage(...) passed in directly would be a temporary, gone once the page is made.
constexpr DialogTemplate Page(int id, std::string_view caption,
                              std::span<const ControlTemplate> controls) {
    // The same 247 by 164 units as the Common page, so every page fits the same sheet area.
    return {id, caption, 247, 164, "Tahoma", 8, kChildPage, controls};
}

// The ids do not follow one another without gaps (144 is the Common page), so a page's id cannot
// be worked out from its format's position in a list.
constexpr DialogTemplate kJpeg = Page(143, "JPEG", kJpegControls);
constexpr DialogTemplate kBmp = Page(145, "BMP", kBmpControls);
constexpr DialogTemplate kTiff = Page(146, "TIFF", kTiffControls);
constexpr DialogTemplate kPng = Page(147, "PNG", kPngControls);
constexpr DialogTemplate kGif = Page(148, "GIF", kGifControls);
constexpr DialogTemplate kPcx = Page(149, "PCX", kPcxControls);
constexpr DialogTemplate kTga = Page(162, "TGA", kTgaControls);
constexpr DialogTemplate kJp2 = Page(163, "JP2", kJp2Controls);
constexpr DialogTemplate kJpc = Page(164, "JPC", kJpcControls);
constexpr DialogTemplate kRas = Page(165, "RAS", kRasControls);
constexpr DialogTemplate kWebp = Page(167, "WebP", kWebpControls);
constexpr DialogTemplate kAvif = Page(168, "AVIF", kAvifControls);
constexpr DialogTemplate kJxl = Page(169, "JXL", kJxlControls);
constexpr DialogTemplate kPdfImage = Page(170, "PDF images", kPdfImageControls);

}  // namespace

// Like the functions below, returns a constant that is set up at compile time, so it can be used
// even while other files' static objects are being built. Callers get a reference to shared data
// and have nothing to free.
const DialogTemplate& JpegPageTemplate() {
    return kJpeg;
}
const DialogTemplate& TiffPageTemplate() {
    return kTiff;
}
const DialogTemplate& BmpPageTemplate() {
    return kBmp;
}
const DialogTemplate& GifPageTemplate() {
    return kGif;
}
const DialogTemplate& PngPageTemplate() {
    return kPng;
}
const DialogTemplate& PcxPageTemplate() {
    return kPcx;
}
const DialogTemplate& Jp2PageTemplate() {
    return kJp2;
}
const DialogTemplate& JpcPageTemplate() {
    return kJpc;
}
const DialogTemplate& RasPageTemplate() {
    return kRas;
}
const DialogTemplate& TgaPageTemplate() {
    return kTga;
}

const DialogTemplate& WebpPageTemplate() {
    return kWebp;
}
const DialogTemplate& AvifPageTemplate() {
    return kAvif;
}
const DialogTemplate& JxlPageTemplate() {
    return kJxl;
}
const DialogTemplate& PdfImagePageTemplate() {
    return kPdfImage;
}

}  // namespace resources::templates
