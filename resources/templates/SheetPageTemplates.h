#pragma once

#include "resources/templates/DialogTemplate.h"

namespace resources::templates {

// Control ids of the Common page (dialog 144).
namespace common_page {
inline constexpr int kResize = 1023;
inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 1025;
inline constexpr int kRotate = 1033;
inline constexpr int kEachFile = 1034;
inline constexpr int kWidthLabel = 1060;
inline constexpr int kHeightLabel = 1061;
inline constexpr int kXDpi = 1062;
inline constexpr int kYDpi = 1063;
inline constexpr int kKeepAspect = 1074;  // width and height keep the page's proportions
inline constexpr int kXDpiLabel = 1075;
inline constexpr int kYDpiLabel = 1076;
inline constexpr int kSameDpi = 1077;  // one resolution for both axes
inline constexpr int kDpiNote = 1078;  // the range the resolution boxes take
inline constexpr int kFitInside = 1079;  // width and height are a box each page fits inside
inline constexpr int kAntiAliasLabel = 1080;
inline constexpr int kAntiAlias = 1081;  // anti-aliasing bits of graphics
inline constexpr int kTextAntiAliasLabel = 1082;
inline constexpr int kTextAntiAlias = 1083;  // anti-aliasing bits of text
}  // namespace common_page

// Control ids shared by the format pages.
namespace format_page {
// Black and white: the threshold ("nearest", "auto" or 0..255) and the dithering, on the pages
// whose colour list offers B&W.
inline constexpr int kThresholdLabel = 1090;
inline constexpr int kThreshold = 1091;
inline constexpr int kDitherLabel = 1092;
inline constexpr int kDither = 1093;
inline constexpr int kDescription = 1035;
inline constexpr int kQualityValue = 1042;
inline constexpr int kJpegQuality = 1041;  // JPEG page slider
inline constexpr int kTiffCompression = 1030;
inline constexpr int kTiffQuality = 1032;  // TIFF page slider
inline constexpr int kTiffQualityLabel = 1059;
inline constexpr int kTiffMerge = 1043;
// Colour lists, one per page.
inline constexpr int kJpegColour = 1031;
inline constexpr int kBmpColour = 1036;
inline constexpr int kGifColour = 1037;
inline constexpr int kPcxColour = 1038;
inline constexpr int kPngColour = 1039;
inline constexpr int kTiffColour = 1040;
inline constexpr int kTgaColour = 1050;
inline constexpr int kRasColour = 1051;
inline constexpr int kJpcColour = 1052;
inline constexpr int kJp2Colour = 1053;
inline constexpr int kPdfImageColour = 1054;  // with kJpegQuality for its true-colour pictures
// The WebP, AVIF and JPEG XL pages: colour list, quality slider (with kQualityValue) and
// lossless box.
inline constexpr int kWebpColour = 1074;
inline constexpr int kAvifColour = 1075;
inline constexpr int kJxlColour = 1076;
inline constexpr int kLossyQuality = 1077;
inline constexpr int kLossless = 1078;
}  // namespace format_page

// Control ids of the Output page: which pages, the file-name template, files that exist, the
// text beside each image, the metadata.
namespace output_page {
inline constexpr int kOutputPageId = 166;
inline constexpr int kPagesLabel = 1064;
inline constexpr int kPages = 1065;
inline constexpr int kPagesNote = 1066;  // what the field takes, or why it is refused
inline constexpr int kNameLabel = 1067;
inline constexpr int kNameTemplate = 1068;
inline constexpr int kNameExample = 1069;  // the first two names the template gives
inline constexpr int kNameNote = 1070;     // the fields, or why the template is refused
inline constexpr int kIfExistsLabel = 1071;
inline constexpr int kIfExists = 1072;
inline constexpr int kIfExistsNote = 1073;
// The text files written beside each page image, one box per kind.
inline constexpr int kTextPlain = 1079;
inline constexpr int kTextHocr = 1080;
inline constexpr int kTextJson = 1081;
// What the pages are drawn on: White, Transparent or a colour typed as #RRGGBB or picked.
inline constexpr int kBackgroundLabel = 1084;
inline constexpr int kBackground = 1085;
inline constexpr int kBackgroundColour = 1086;
inline constexpr int kBackgroundPick = 1087;
inline constexpr int kBackgroundNote = 1088;  // why transparency is not offered, or none
// What the files say besides their pixels (the "Metadata" profile key).
inline constexpr int kMetadataLabel = 1094;
inline constexpr int kMetadata = 1095;
inline constexpr int kMetadataNote = 1096;
}  // namespace output_page

const DialogTemplate& CommonPageTemplate();
const DialogTemplate& JpegPageTemplate();
const DialogTemplate& TiffPageTemplate();
const DialogTemplate& BmpPageTemplate();
const DialogTemplate& GifPageTemplate();
const DialogTemplate& PngPageTemplate();
const DialogTemplate& PcxPageTemplate();
const DialogTemplate& Jp2PageTemplate();
const DialogTemplate& JpcPageTemplate();
const DialogTemplate& RasPageTemplate();
const DialogTemplate& TgaPageTemplate();
const DialogTemplate& WebpPageTemplate();
const DialogTemplate& AvifPageTemplate();
const DialogTemplate& JxlPageTemplate();
const DialogTemplate& PdfImagePageTemplate();
const DialogTemplate& OutputPageTemplate();

}  // namespace resources::templates
