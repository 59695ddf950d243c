#pragma once

#include <string>

#include "job/FormatMap.h"
#include "settings/ConvertSettings.h"

namespace job {

// Formats the renderer writes a whole document to at once (PDF: the pages as MuPDF draws them,
// text and vectors kept; or as pictures the engine writes, with their words over them), rather
// than the engine page by page into files of their own: one file per document, named as a
// merged TIFF is.
bool WritesWholeDocument(const OutputFormat& format);

// Whether a document's pages go into one file: a merged TIFF (TIFF with the multi-page
// setting), or a format written whole.
bool WritesOneFilePerDocument(const OutputFormat& format, const settings::ConvertSettings& s);

// Why the settings cannot be honoured by such a format ("" when they can): a PDF keeps each
// page at its XPS page's size, so it cannot resize or rotate them (a PDF of page images does
// reduce their colours).
std::string WholeDocumentRefusal(const OutputFormat& format, const settings::ConvertSettings& s);

// The engine's format code and settings for the picture of a page in a PDF of page images: a
// JPEG in true colour (at the JPEG quality), else an uncompressed BMP in the pdf-image row's
// colour mode (with black and white's threshold and dithering), which the renderer codes for
// the PDF. Neither turned nor resized.
int PagePictureFormat(const settings::ConvertSettings& settings,
                      settings::ConvertSettings* pictureSettings);

}  // namespace job
