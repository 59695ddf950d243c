#include "engine/metafile/Metafile.h"

#include "engine/api/Converter.h"
#include "engine/codecs/ImageIO.h"
#include "engine/codecs/PictureInput.h"
#include "engine/codecs/RowStream.h"
#include "engine/kit/Image.h"
#include "engine/kit/Rotate.h"
#include "engine/metafile/Dib.h"
#include "engine/kit/SizeRule.h"
#include "engine/metafile/EmfRecords.h"
#include "engine/metafile/MetafileBytes.h"
#include "engine/metafile/ReferenceDevice.h"
#include "engine/metafile/WmfRecords.h"

namespace engine::metafile {

using api::CImgConverter;
using kit::Image;
using kit::Status;

namespace {

enum class MetafileKind { kEnhanced, kWindows };

// The picture as both metafiles draw it: the first input, turned by the general rotation
// for every angle but 0. No colour step and no resample: it keeps its loaded depth and is
// scaled only when drawn.
Status LoadPicture(const CImgConverter& converter, Image& picture) {
    if (converter.inputs.empty()) {
        return Status::Fail("no input to convert");
    }
    const codecs::PictureInput& input = converter.inputs.front();
    if (Status loaded = codecs::LoadInput(picture, input, converter.inputType); !loaded) {
        return loaded;
    }
    if (!picture.IsValid()) {
        return Status::Fail("Cannot load " + input.Name());
    }
    if (converter.angle != 0) {
        return kit::Rotate(picture, float(converter.angle));
    }
    return Status::Ok();
}

// The records around the bitmap of `picture`, drawn over the size the converter's rule gives
// it or, without a size rule, over the picture's own.
Status BuildRecords(const CImgConverter& converter, MetafileKind kind, const DibPicture& picture,
                    MetafileBytes& bytes) {
    const kit::PixelSize size =
        kit::SizeUnderRule(picture.width, picture.height, converter.SizeRule());
    const int32_t width = size.width;
    const int32_t height = size.height;
    return kind == MetafileKind::kEnhanced
               ? BuildEmf(picture, width, height, MetafileReferenceDevice(), bytes)
               : BuildWmf(picture, width, height, bytes);
}

// A page that comes as blue, green, red rows and is not turned is written band by band: the
// bitmap record's sizes are known before its first row, and each band of rows goes to its
// place, the same bytes as the picture in memory gives.
bool CanWriteBanded(const CImgConverter& converter) {
    const codecs::PictureInput& input = converter.inputs.front();
    return converter.angle == 0 && codecs::HasBgrRows(input) &&
           codecs::FitsOnePicture(*input.pixels);
}

Status WriteBanded(const CImgConverter& converter, MetafileKind kind) {
    const codecs::PixelInput& pixels = *converter.inputs.front().pixels;
    DibPicture picture;
    picture.width = pixels.width;
    picture.height = pixels.height;
    picture.bpp = 24;
    // The resolution a loaded picture would record: the converter's for a Windows metafile,
    // a new picture's own for an enhanced one.
    const Image loaded;
    const bool windows = kind == MetafileKind::kWindows;
    picture.xPelsPerMeter =
        windows ? Image::DpiToPelsPerMeter(converter.xDpi) : loaded.XPelsPerMeter();
    picture.yPelsPerMeter =
        windows ? Image::DpiToPelsPerMeter(converter.yDpi) : loaded.YPelsPerMeter();
    MetafileBytes bytes;
    if (Status built = BuildRecords(converter, kind, picture, bytes); !built) {
        return built;
    }
    codecs::RowStream rows(pixels, converter.xDpi, converter.yDpi);
    return SaveMetafileRows(bytes, rows, converter.outputPath);
}

Status WriteMetafile(CImgConverter& converter, MetafileKind kind) {
    if (!converter.inputs.empty() && CanWriteBanded(converter)) {
        return WriteBanded(converter, kind);
    }
    Image picture;
    if (Status loaded = LoadPicture(converter, picture); !loaded) {
        return loaded;
    }
    if (kind == MetafileKind::kWindows) {
        picture.SetResolution(converter.xDpi, converter.yDpi);  // recorded in the bitmap header
    }
    MetafileBytes bytes;
    if (Status built = BuildRecords(converter, kind, DibPictureOf(picture), bytes); !built) {
        return built;
    }
    bytes.bits = picture.Bits();
    return SaveMetafile(bytes, converter.outputPath);
}

}  // namespace

Status WriteEmf(CImgConverter& converter) {
    return WriteMetafile(converter, MetafileKind::kEnhanced);
}

Status WriteWmf(CImgConverter& converter) {
    return WriteMetafile(converter, MetafileKind::kWindows);
}

}  // namespace engine::metafile
