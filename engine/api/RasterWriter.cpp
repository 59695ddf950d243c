/*
 * Converts the first input of a converter into one raster file. A table keyed by the engine's
 * format code says how colours are reduced and whether quality applies, and also decides which
 * codes count as raster at all. RunRasterWriter takes one of two routes: if no setting would alter
 * the pixels, it may stream rows straight to the encoder; otherwise it loads the whole picture and
 * changes it step by step before saving. Both routes hand over the same encoder settings, so a
 * setting added to one belongs in the other too.
 */
#include "engine/api/RasterWriter.h"

#include <cstdint>

#include "common/OutputFormats.h"
#include "engine/codecs/ImageIO.h"
#include "engine/codecs/PictureInput.h"
#include "engine/codecs/RowStream.h"
#include "engine/imgconv.h"
#include "engine/kit/BlackWhite.h"
#include "engine/kit/ColourReduction.h"
#include "engine/kit/Gray.h"
#include "engine/kit/Image.h"
#include "engine/kit/SizeRule.h"
#include "engine/kit/Rotate.h"

namespace engine::api {
namespace {

using kit::Image;
using kit::Status;

// Decides which of the gray and depth settings a format listens to: JPEG ignores the palette
// depth, TGA acts only on depth 8, PNG on any depth but 0.
enum class ColourStep {
    kPalette,  // gray conversion when asked, then reduction to the palette depth
    kTarga,    // 8 bits only: gray conversion or reduction, never both
    kGray,     // gray conversion when asked; the depth stays 8 or 24
};

// The colour steps of each raster format; the kit's format that writes it is the format row's
// (common/OutputFormats.h).
struct RasterFormat {
    int code;
    ColourStep colourStep;
    bool usesQuality;  // JPEG quality, JPEG 2000 rate, or the newer formats' lossy quality
};

// clang-format off
constexpr RasterFormat kRasterFormats[] = {
    {ICF_BMP, ColourStep::kPalette, false},
    {ICF_JPG, ColourStep::kGray, true},
    {ICF_PNG, ColourStep::kPalette, false},
    {ICF_GIF, ColourStep::kPalette, false},
    {ICF_PCX, ColourStep::kPalette, false},
    {ICF_TGA, ColourStep::kTarga, false},
    {ICF_JP2, ColourStep::kGray, true},
    {ICF_RAS, ColourStep::kGray, false},
    {ICF_JPC, ColourStep::kGray, true},
    {ICF_WEBP, ColourStep::kGray, true},
    {ICF_AVIF, ColourStep::kGray, true},
    {ICF_JXL, ColourStep::kGray, true},
};
// clang-format on

const RasterFormat* FindRasterFormat(int code) {
    for (const RasterFormat& format : kRasterFormats) {
        if (format.code == code) {
            return &format;
        }
    }
    // TIFF, EMF and WMF codes end here as well; RunConversion sends those to other writers.
    return nullptr;
}

// JPEG codec option bits: 1 baseline tables, 8 optimised entropy coding, 16 progressive.
uint32_t JpegCodecOption(int jpegMode) {
    // Mode 3 gives 9, which is 1 + 8: baseline tables with optimised coding. Any mode but 2 and 3
    // means progressive.
    switch (jpegMode) {
        case 2:
            return 1;
        case 3:
            return 9;
        default:
            return 16;
    }
}

// Gates the converter's lossless flag; for other codes, JPEG 2000 included, this writer ignores
// it.
bool HasLosslessMode(int code) {
    return code == ICF_WEBP || code == ICF_AVIF || code == ICF_JXL;
}

Status ApplyColourStep(Image& image, ColourStep step, int paletteDepth, bool gray,
                       const kit::BlackWhiteRule& blackWhite) {
    switch (step) {
        case ColourStep::kPalette:
            // Depth 0 leaves the picture as it is, before the gray flag is looked at.
            if (paletteDepth == 0) {
                return Status::Ok();
            }
            // Two colours come from the black-and-white rule alone, so the gray flag makes no
            // difference at this depth.
            if (paletteDepth == 1) {
                return kit::ToBlackWhite(image, blackWhite);
            }
            if (gray && paletteDepth != 1) {
                // Gray comes first so that the reduction below works on gray values, not on the
                // original colours.
                if (Status status = kit::GrayScale(image); !status) {
                    return status;
                }
            }
            kit::ReduceColours(image, paletteDepth);
            return Status::Ok();
        case ColourStep::kTarga:
            if (paletteDepth != 8) {
                return Status::Ok();
            }
            if (gray) {
                return kit::GrayScale(image);
            }
            kit::ReduceColours(image, 8);
            return Status::Ok();
        case ColourStep::kGray:
            return gray ? kit::GrayScale(image) : Status::Ok();
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return Status::Ok();
}

}  // namespace

bool IsRasterFormat(int format) {
    return FindRasterFormat(format) != nullptr;
}

Status RunRasterWriter(const CImgConverter& converter) {
    const RasterFormat* format = FindRasterFormat(converter.format);
    if (format == nullptr) {
        return Status::Fail("not a raster format");
    }
    // RunConversion returns Ok for an empty list before it gets here, so this failure is for
    // direct callers.
    if (converter.inputs.empty()) {
        return Status::Fail("no input to convert");
    }

    // A code without a format row goes on as kFormatUnknown, so a format added to the table above
    // needs its row there too.
    const common::formats::FormatRow* row = common::formats::RowOfEngineCode(format->code);
    const int kitFormat = row ? row->kitFormat : kit::kFormatUnknown;

    // A page that goes out as it comes in is written band by band, never whole.
    const codecs::PictureInput& input = converter.inputs.front();
    // Each setting tested here needs the whole picture in memory; the streaming route has no step
    // that would apply it.
    if (converter.paletteDepth == 0 && converter.gray == 0 &&
        converter.angle == 0 && !converter.SizeRule().Active() &&
        codecs::CanStreamRows(input, kitFormat)) {
        // CanStreamRows must have accepted the input by now, since input.pixels is dereferenced
        // here.
        codecs::RowStream rows(*input.pixels, converter.xDpi, converter.yDpi);
        // As the picture below gets them.
        if (format->code == ICF_JPG) {
            rows.SetCodecOption(JpegCodecOption(converter.jpegMode));
        }
        // The stream holds one option with no format attached; JPEG has no lossless mode here, so
        // this cannot overwrite the JPEG option.
        if (HasLosslessMode(format->code) && converter.lossless != 0) {
            rows.SetCodecOption(kit::kCodecLossless);
        }
        if (format->usesQuality) {
            // Only the low byte is kept: 90 stays 90, 300 becomes 44.
            rows.SetJpegQuality(static_cast<uint8_t>(converter.quality & 0xFF));
        }
        rows.SetThreads(converter.threads);
        rows.SetMetadata(converter.metadata);
        return codecs::SaveRows(rows, converter.outputPath, kitFormat);
    }

    Image image;
    if (Status status = codecs::LoadInput(image, converter.inputs.front(), converter.inputType);
        !status) {
        return status;
    }
    if (format->code == ICF_JPG) {
        image.SetCodecOption(JpegCodecOption(converter.jpegMode), kit::kFormatJpeg);
    }
    if (HasLosslessMode(format->code) && converter.lossless != 0) {
        // An image's option is stored under a format and the encoder asks for it under its own, as
        // EncodeAvif does with kFormatAvif, so the two must match.
        image.SetCodecOption(kit::kCodecLossless, kitFormat);
    }
    if (Status status =
            ApplyColourStep(image, format->colourStep, converter.paletteDepth, converter.gray != 0,
                            converter.blackWhite);
        !status) {
        return status;
    }
    // Set before rotation and resizing, so both steps find the output resolution on the image.
    image.SetResolution(converter.xDpi, converter.yDpi);
    if (Status status = kit::RotationStep(image, converter.angle); !status) {
        return status;
    }
    if (format->usesQuality) {
        image.SetJpegQuality(static_cast<uint8_t>(converter.quality & 0xFF));
    }
    // The size rule sees the picture already rotated: 600 x 400 turned by a quarter is sized as
    // 400 x 600.
    if (Status status = kit::ApplySizeRule(image, converter.SizeRule()); !status) {
        return status;
    }
    image.SetEncoderThreads(converter.threads);
    image.SetMetadata(converter.metadata);
    return codecs::SaveImage(image, converter.outputPath, kitFormat);
}

}  // namespace engine::api
