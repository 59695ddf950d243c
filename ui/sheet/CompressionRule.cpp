#include "ui/sheet/CompressionRule.h"

#include "resources/templates/SheetPageTemplates.h"

namespace ui::sheet {

CompressionLook CompressionLookFor(int compressionIndex) {
    constexpr int kJpeg = 3;
    constexpr int kFax3 = 5;
    constexpr int kFax4 = 6;
    switch (compressionIndex) {
        case kJpeg:
            // The colour follows from JPEG inside TIFF; only the quality can be chosen.
            return {false, resources::templates::kTrueColor, true};
        case kFax3:
        case kFax4:
            // Fax coding is black and white only.
            return {false, resources::templates::kBlackWhite, false};
        default:
            return {true, resources::templates::kTrueColor, false};
    }
}

}  // namespace ui::sheet
