#include "engine/api/RasterWriter.h"

#include <cstdint>

#include "engine/codecs/ImageIO.h"
#include "engine/codecs/PictureInput.h"
#include "engine/codecs/RowStream.h"
#include "engine/imgconv.h"
#include "engine/kit/ColourReduction.h"
#include "engine/kit/Gray.h"
#include "engine/kit/Image.h"
#include "engine/kit/Resample.h"
#include "engine/kit/Rotate.h"

namespace engine::api {
namespace {

using kit::Image;
using kit::Status;

enum class ColourStep {
    kPalette,  // gray conversion when asked, then reduction to the palette depth
    kTarga,    // 8 bits only: gray conversion or reduction, never both
    kGray,     // gray conversion when asked; the depth stays 8 or 24
};

struct RasterFormat {
    int code;
    int kitFormat;
    ColourStep colourStep;
    bool usesQuality;  // JPEG quality, or JPEG 2000 rate
};

constexpr RasterFormat kRasterFormats[] = {
    {ICF_BMP, kit::kFormatBmp, ColourStep::kPalette, false},
    {ICF_JPG, kit::kFormatJpeg, ColourStep::kGray, true},
    {ICF_PNG, kit::kFormatPng, ColourStep::kPalette, false},
    {ICF_GIF, kit::kFormatGif, ColourStep::kPalette, false},
    {ICF_PCX, kit::kFormatPcx, ColourStep::kPalette, false},
    {ICF_TGA, kit::kFormatTga, ColourStep::kTarga, false},
    {ICF_JP2, kit::kFormatJp2, ColourStep::kGray, true},
    {ICF_RAS, kit::kFormatRas, ColourStep::kGray, false},
    {ICF_JPC, kit::kFormatJpc, ColourStep::kGray, true},
};

const RasterFormat* FindRasterFormat(int code) {
    for (const RasterFormat& format : kRasterFormats) {
        if (format.code == code) {
            return &format;
        }
    }
    return nullptr;
}

// JPEG codec option bits: 1 baseline tables, 8 optimised entropy coding, 16 progressive.
uint32_t JpegCodecOption(int jpegMode) {
    switch (jpegMode) {
        case 2:
            return 1;
        case 3:
            return 9;
        default:
            return 16;
    }
}

Status ApplyColourStep(Image& image, ColourStep step, int paletteDepth, bool gray) {
    switch (step) {
        case ColourStep::kPalette:
            if (paletteDepth == 0) {
                return Status::Ok();
            }
            if (gray && paletteDepth != 1) {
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
    if (converter.inputs.empty()) {
        return Status::Fail("no input to convert");
    }

    // A page that goes out as it comes in is written band by band, never whole.
    const codecs::PictureInput& input = converter.inputs.front();
    if (converter.paletteDepth == 0 && converter.gray == 0 &&
        converter.angle == 0 && !(converter.width > 0 && converter.height > 0) &&
        codecs::CanStreamRows(input, format->kitFormat)) {
        codecs::RowStream rows(*input.pixels, converter.xDpi, converter.yDpi);
        return codecs::SaveRows(rows, converter.outputPath, format->kitFormat);
    }

    Image image;
    if (Status status = codecs::LoadInput(image, converter.inputs.front(), converter.inputType);
        !status) {
        return status;
    }
    if (format->code == ICF_JPG) {
        image.SetCodecOption(JpegCodecOption(converter.jpegMode), kit::kFormatJpeg);
    }
    if (Status status =
            ApplyColourStep(image, format->colourStep, converter.paletteDepth, converter.gray != 0);
        !status) {
        return status;
    }
    image.SetResolution(converter.xDpi, converter.yDpi);
    if (Status status = kit::RotationStep(image, converter.angle); !status) {
        return status;
    }
    if (format->usesQuality) {
        image.SetJpegQuality(static_cast<uint8_t>(converter.quality & 0xFF));
    }
    if (converter.width > 0 && converter.height > 0) {
        if (Status status = kit::Resample(image, converter.width, converter.height); !status) {
            return status;
        }
    }
    return codecs::SaveImage(image, converter.outputPath, format->kitFormat);
}

}  // namespace engine::api
