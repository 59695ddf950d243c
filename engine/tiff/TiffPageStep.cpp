/*
 * Loads a picture and readies it for the TIFF encoder: colours first, then the resolution, codec
 * option, quality and metadata that travel with the page, then rotation and size. ColourStep may
 * switch settings.gray on, and KitCompressionFor is given that value afterwards; the caller sees
 * the change too.
 */
#include "engine/tiff/TiffPageStep.h"

#include "engine/codecs/ImageIO.h"
#include "engine/codecs/PictureInput.h"
#include "engine/kit/BlackWhite.h"
#include "engine/kit/ColourReduction.h"
#include "engine/kit/Gray.h"
#include "engine/kit/SizeRule.h"
#include "engine/kit/Rotate.h"
#include "engine/tiff/TiffCompression.h"

namespace engine::tiff {

using kit::Image;
using kit::Status;

namespace {

constexpr int kNoReduction = 7;
constexpr int kJpegCode = 2;

bool IsPaletteDepth(int depth) {
    return depth == 1 || depth == 4 || depth == 8;
}

Status ColourStep(Image& page, TiffPageSettings& settings) {
    const int depth = settings.paletteDepth;
    if (!IsPaletteDepth(depth)) {
        return Status::Ok();
    }
    // Depth 8 with code 7 means gray without quantising: the page is made gray just below, and
    // neither reduction after that runs.
    if (depth == 8 && settings.compression == kNoReduction) {
        settings.gray = true;
    }
    if (settings.gray && depth != 1) {
        if (Status grayed = kit::GrayScale(page); !grayed) {
            return grayed;
        }
    }
    // 256 grays for JPEG stay the exact gray scale: JPEG carries gray only as MinIsBlack, which
    // a quantised palette is not.
    const bool exactGrayForJpeg = depth == 8 && settings.gray && settings.compression == kJpegCode;
    if (settings.compression != kNoReduction && depth == 1) {
        return kit::ToBlackWhite(page, settings.blackWhite);
    }
    if (settings.compression != kNoReduction && !exactGrayForJpeg) {
        kit::ReduceColours(page, depth);
    }
    return Status::Ok();
}

}  // namespace

Status PrepareTiffPage(Image& page, const codecs::PictureInput& input, TiffPageSettings& settings) {
    page.Clear();
    if (Status loaded = codecs::LoadInput(page, input, settings.inputType); !loaded) {
        page.Clear();
        return loaded;
    }
    if (!page.IsValid()) {
        return Status::Fail("Cannot load " + input.Name());
    }
    if (Status coloured = ColourStep(page, settings); !coloured) {
        return coloured;
    }
    page.SetResolution(settings.xDpi, settings.yDpi);
    // The option need not suit the page yet. Depth 1 with code 7 leaves the colours alone but asks
    // for Group 4, and FitCompression later makes that LZW unless the page has 1 bit.
    page.SetCodecOption(
        KitCompressionFor(settings.compression, settings.paletteDepth, settings.gray),
        kit::kFormatTiff);
    // Only the low byte is kept; the encoder clamps the page's quality to 1 to 100 when it writes
    // JPEG.
    page.SetJpegQuality(uint8_t(settings.quality & 0xFF));
    page.SetMetadata(settings.metadata);
    if (Status turned = kit::RotationStep(page, settings.angle); !turned) {
        return turned;
    }
    return kit::ApplySizeRule(
        page, {settings.width, settings.height, settings.fit, settings.fitEnlarge});
}

}  // namespace engine::tiff
