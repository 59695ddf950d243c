#include "engine/tiff/TiffWriter.h"

#include <memory>

#include "engine/api/Converter.h"
#include "engine/tiff/MergedTiff.h"
#include "engine/tiff/SingleTiff.h"
#include "engine/tiff/TiffPageStep.h"

namespace engine::tiff {

using api::CImgConverter;
using kit::Status;

namespace {

TiffPageSettings SettingsOf(const CImgConverter& converter) {
    TiffPageSettings settings;
    settings.inputType = converter.inputType;
    settings.compression = converter.compression;
    settings.paletteDepth = converter.paletteDepth;
    settings.gray = converter.gray != 0;
    settings.quality = converter.quality;
    settings.xDpi = converter.xDpi;
    settings.yDpi = converter.yDpi;
    settings.angle = converter.angle;
    settings.width = converter.width;
    settings.height = converter.height;
    return settings;
}

// Keeps the first failure of a run; later pages are still tried.
void Remember(Status& first, Status next) {
    if (first && !next) {
        first = std::move(next);
    }
}

// One page of the merged file. The file is opened by the first page that needs it and stays
// open for the instance's life, so further runs append to it; opening is tried again at every
// page while it fails.
Status AppendMergedPage(CImgConverter& converter, const codecs::PictureInput& input,
                        TiffPageSettings& settings) {
    // A file that never opened holds nothing: start again with the path as it is now.
    if (!converter.mergedFile || !converter.mergedFile->IsOpen()) {
        converter.mergedFile = std::make_unique<MergedTiff>(converter.mergedTiffPath);
    }
    MergedTiff& merged = *converter.mergedFile;
    if (Status opened = merged.Open(); !opened) {
        return opened;
    }
    if (Status prepared = PrepareTiffPage(converter.tiffImage, input, settings); !prepared) {
        return prepared;
    }
    return merged.AppendPage(converter.tiffImage, converter.pageTotal);
}

}  // namespace

Status RunTiffWriter(CImgConverter& converter) {
    if (converter.inputs.empty()) {
        return Status::Fail("no input to convert");
    }
    TiffPageSettings settings = SettingsOf(converter);
    Status result = Status::Ok();
    if (converter.merge == 0) {
        result = PrepareTiffPage(converter.tiffImage, converter.inputs.front(), settings);
        if (result) {
            result = SaveSingleTiff(converter.tiffImage, converter.outputPath);
        }
    } else {
        for (const codecs::PictureInput& input : converter.inputs) {
            Remember(result, AppendMergedPage(converter, input, settings));
        }
    }
    converter.gray = settings.gray ? 1 : 0;
    return result;
}

}  // namespace engine::tiff
