#include "engine/metafile/Metafile.h"

#include "engine/api/Converter.h"
#include "engine/codecs/ImageIO.h"
#include "engine/codecs/PictureInput.h"
#include "engine/kit/Image.h"
#include "engine/kit/Rotate.h"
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

Status WriteMetafile(CImgConverter& converter, MetafileKind kind) {
    Image picture;
    if (Status loaded = LoadPicture(converter, picture); !loaded) {
        return loaded;
    }
    // Without a size rule the drawing covers the picture's own size.
    const kit::PixelSize size =
        kit::SizeUnderRule(picture.Width(), picture.Height(), converter.SizeRule());
    const int32_t width = size.width;
    const int32_t height = size.height;
    if (kind == MetafileKind::kWindows) {
        picture.SetResolution(converter.xDpi, converter.yDpi);  // recorded in the bitmap header
    }
    MetafileBytes bytes;
    Status built = kind == MetafileKind::kEnhanced
                       ? BuildEmf(picture, width, height, MetafileReferenceDevice(), bytes)
                       : BuildWmf(picture, width, height, bytes);
    if (!built) {
        return built;
    }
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
