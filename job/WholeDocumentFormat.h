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

}  // namespace job
