#include "job/FormatMap.h"

namespace job {

namespace formats = common::formats;

OutputFormat OutputFormatOf(formats::Format format) {
    const formats::FormatRow& row = formats::Row(format);
    return OutputFormat{row.id, row.engineCode, "." + std::string(row.extension)};
}

OutputFormat OutputFormatAt(int type) {
    const formats::FormatRow* row = formats::RowAt(type);
    return OutputFormatOf(row ? row->id : formats::kDefault);
}

}  // namespace job
