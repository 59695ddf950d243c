#pragma once

#include <string_view>

namespace ui::sheet {

// What the TIFF page's colour list and quality controls look like for a compression entry.
struct CompressionLook {
    bool colourListEnabled = true;
    std::string_view colour;      // the colour entry selected
    bool qualityEnabled = false;  // slider, its value and its "Quality" label
};

// The look for an index of the compression list (common::words::compression); any other index
// stands for no selection.
CompressionLook CompressionLookFor(int compressionIndex);

}  // namespace ui::sheet
