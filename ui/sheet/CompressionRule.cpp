#include "ui/sheet/CompressionRule.h"

#include "common/ProductWords.h"

namespace ui::sheet {

CompressionLook CompressionLookFor(int compressionIndex) {
    namespace colour = common::words::colour;
    namespace compression = common::words::compression;
    switch (compressionIndex) {
        case compression::kJpeg:
            // The colour follows from JPEG inside TIFF; only the quality can be chosen.
            return {false, colour::kTrueColour, true};
        case compression::kFax3:
        case compression::kFax4:
            // Fax coding is black and white only.
            return {false, colour::kBlackWhite, false};
        default:
            return {true, colour::kTrueColour, false};
    }
}

}  // namespace ui::sheet
