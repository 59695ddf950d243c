/*
 * Decides which outputs gather a document into one file, which settings a whole-document format
 * refuses, and how the engine codes a page picture for a PDF of images. A merged TIFF counts as
 * one file per document but not as a format written whole, so WholeDocumentRefusal does not stop
 * it from resizing or rotating.
 */
#include "job/WholeDocumentFormat.h"

#include "common/ProductWords.h"
#include "engine/imgconv.h"
#include "job/EngineOptions.h"

namespace job {

bool WritesWholeDocument(const OutputFormat& format) {
    return common::formats::Row(format.id).kind == common::formats::Kind::Document;
}

bool WritesOneFilePerDocument(const OutputFormat& format, const settings::ConvertSettings& s) {
    return (format.id == common::formats::Format::Tif && s.multpage == 1) ||
           WritesWholeDocument(format);
}

std::string WholeDocumentRefusal(const OutputFormat& format, const settings::ConvertSettings& s) {
    if (!WritesWholeDocument(format)) {
        return {};
    }
    if (s.resize == 1) {
        return "a PDF keeps the pages at their own size: resizing is not available for it";
    }
    if (s.angle > 0) {
        return "a PDF keeps the pages as the document shows them: rotating is not available for "
               "it";
    }
    return {};
}

int PagePictureFormat(const settings::ConvertSettings& settings,
                      settings::ConvertSettings* pictureSettings) {
    using common::formats::Format;
    *pictureSettings = settings;
    pictureSettings->resize = 0;
    pictureSettings->angle = 0;
    const std::string& colour = settings.Colour(Format::PdfImage);
    // The pdf-image colour mode moves to the row of the format returned: 24 bits per pixel goes to
    // JPEG, any other depth to BMP.
    if (ColourModeDepth(colour).bpp == 24) {
        pictureSettings->Colour(Format::Jpg) = common::words::colour::kTrueColour;
        return ICF_JPG;
    }
    pictureSettings->Colour(Format::Bmp) = colour;
    return ICF_BMP;
}

}  // namespace job
