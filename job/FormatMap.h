#pragma once

#include <string>

#include "common/OutputFormats.h"

namespace job {

// What the job needs of a format: its row's id, the engine's format code (ICF_*) and the
// extension its files get, with the leading dot.
struct OutputFormat {
    common::formats::Format id = common::formats::kDefault;
    int code = common::formats::Row(common::formats::kDefault).engineCode;
    std::string extension =
        "." + std::string(common::formats::Row(common::formats::kDefault).extension);
};

// The format of a row.
OutputFormat OutputFormatOf(common::formats::Format format);

// The format at `type`, a position of the window's format list (the profile's "type"); the
// default format (JPEG) for a position outside the list.
OutputFormat OutputFormatAt(int type);

}  // namespace job
