#include "engine/api/RasterWriter.h"

#include <cstdint>

#include "engine/codecs/ImageIO.h"
#include "engine/imgconv.h"
#include "engine/kit/ColourReduction.h"
#include "engine/kit/Gray.h"
#include "engine/kit/Image.h"
#include "engine/kit/Resample.h"
#include "engine/kit/Rotate.h"

namespace imgconv {
namespace {

using imgkit::Image;
using imgkit::Status;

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
    {ICF_BMP, imgkit::kFormatBmp, ColourStep::kPalette, false},
    {ICF_JPG, imgkit::kFormatJpeg, ColourStep::kGray, true},
    {ICF_PNG, imgkit::kFormatPng, ColourStep::kPalette, false},
    {ICF_GIF, imgkit::kFormatGif, ColourStep::kPalette, false},
    {ICF_PCX, imgkit::kFormatPcx, ColourStep::kPalette, false},
    {ICF_TGA, imgkit::kFormatTga, ColourStep::kTarga, false},
    {ICF_JP2, imgkit::kFormatJp2, ColourStep::kGray, true},
    {ICF_RAS, imgkit::kFormatRas, ColourStep::kGray, false},
    {ICF_JPC, imgkit::kFormatJpc, ColourStep::kGray, true},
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
                if (Status status = imgkit::GrayScale(image); !status) {
                    return status;
                }
            }
            imgkit::ReduceColours(image, paletteDepth);
            return Status::Ok();
        case ColourStep::kTarga:
            if (paletteDepth != 8) {
                return Status::Ok();
            }
            if (gray) {
                return imgkit::GrayScale(image);
            }
            imgkit::ReduceColours(image, 8);
            return Status::Ok();
        case ColourStep::kGray:
            return gray ? imgkit::GrayScale(image) : Status::Ok();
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

    Image image;
    if (Status status = imgkit::LoadImage(image, converter.inputs.front(), converter.inputType);
        !status) {
        return status;
    }
    if (format->code == ICF_JPG) {
        image.SetCodecOption(JpegCodecOption(converter.jpegMode), imgkit::kFormatJpeg);
    }
    if (Status status =
            ApplyColourStep(image, format->colourStep, converter.paletteDepth, converter.gray != 0);
        !status) {
        return status;
    }
    image.SetResolution(converter.xDpi, converter.yDpi);
    if (Status status = imgkit::RotationStep(image, converter.angle); !status) {
        return status;
    }
    if (format->usesQuality) {
        image.SetJpegQuality(static_cast<uint8_t>(converter.quality & 0xFF));
    }
    if (converter.width > 0 && converter.height > 0) {
        if (Status status = imgkit::Resample(image, converter.width, converter.height); !status) {
            return status;
        }
    }
    return imgkit::SaveImage(image, converter.outputPath, format->kitFormat);
}

}  // namespace imgconv
