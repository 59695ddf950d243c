#include "job/WholeDocumentFormat.h"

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

}  // namespace job
