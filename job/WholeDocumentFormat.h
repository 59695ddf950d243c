#pragma once

#include <string>

#include "job/FormatMap.h"
#include "settings/ConvertSettings.h"

namespace job {

// Formats the renderer writes a whole document to at once (PDF: the pages as MuPDF draws them,
// text and vectors kept), rather than the engine page by page: one file per document, named as
// a merged TIFF is.
bool WritesWholeDocument(const OutputFormat& format);

// Whether a document's pages go into one file: a merged TIFF (TIFF with the multi-page
// setting), or a format written whole.
bool WritesOneFilePerDocument(const OutputFormat& format, const settings::ConvertSettings& s);

// Why the settings cannot be honoured by such a format ("" when they can): a vector PDF keeps
// the pages as they are, so it cannot resize or rotate them or reduce their colours.
std::string WholeDocumentRefusal(const OutputFormat& format, const settings::ConvertSettings& s);

// The engine's format code and settings for the picture of a page in a PDF of page images: a
// JPEG in true colour (at the JPEG quality), else an uncompressed BMP in the pdf-image row's
// colour mode (with black and white's threshold and dithering), which the renderer codes for
// the PDF. Neither turned nor resized.
int PagePictureFormat(const settings::ConvertSettings& settings,
                      settings::ConvertSettings* pictureSettings);

}  // namespace job
