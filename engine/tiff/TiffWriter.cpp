#include "engine/tiff/TiffWriter.h"

#include <memory>

#include "engine/api/Converter.h"
#include "engine/codecs/RowStream.h"
#include "engine/tiff/MergedTiff.h"
#include "engine/tiff/MergedTiffPart.h"
#include "engine/tiff/SingleTiff.h"
#include "engine/tiff/TiffCompression.h"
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
    settings.fit = converter.fit;
    settings.fitEnlarge = converter.fitEnlarge;
    settings.blackWhite = converter.blackWhite;
    settings.metadata = converter.metadata;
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

// A single page that goes out as it comes in, 24-bit (or 32 with alpha) and neither turned nor
// resized, is written strip by strip as its rows come, never whole; a page too large for one
// picture fails on the whole path as it always did.
bool GoesOutAsItComes(const CImgConverter& converter, const codecs::PictureInput& input) {
    return converter.paletteDepth == 0 && converter.gray == 0 && converter.angle == 0 &&
           !converter.SizeRule().Active() &&
           (codecs::HasBgrRows(input) || codecs::HasBgraRows(input)) &&
           codecs::FitsOnePicture(*input.pixels);
}

void SetCodec(codecs::RowStream& rows, const TiffPageSettings& settings) {
    rows.SetCodecOption(KitCompressionFor(settings.compression, 0, settings.gray));
    rows.SetJpegQuality(uint8_t(settings.quality & 0xFF));
    rows.SetMetadata(settings.metadata);
}

Status SaveRowsAsSingleTiff(CImgConverter& converter, const TiffPageSettings& settings) {
    converter.tiffImage.Clear();  // it holds only what this run produced: nothing
    codecs::RowStream rows(*converter.inputs.front().pixels, settings.xDpi, settings.yDpi);
    SetCodec(rows, settings);
    return SaveSingleTiffRows(rows, converter.outputPath);
}

// The inputs as the next pages of a merged file another instance keeps, from the place given.
Status AppendInPlace(CImgConverter& converter, TiffPageSettings& settings) {
    int place = converter.mergedPlace;
    for (const codecs::PictureInput& input : converter.inputs) {
        Status appended = Status::Ok();
        if (GoesOutAsItComes(converter, input)) {
            converter.tiffImage.Clear();
            codecs::RowStream rows(*input.pixels, settings.xDpi, settings.yDpi);
            SetCodec(rows, settings);
            appended =
                AppendRowsInPlace(converter.mergedTiffPath, place, converter.pageTotal, rows);
        } else {
            appended = PrepareTiffPage(converter.tiffImage, input, settings);
            if (appended) {
                appended = AppendPageInPlace(converter.mergedTiffPath, place, converter.pageTotal,
                                             converter.tiffImage);
            }
        }
        // A failed page leaves the file to its owner to remove: no later page goes in.
        if (!appended) {
            return appended;
        }
        ++place;
    }
    return Status::Ok();
}

}  // namespace

Status RunTiffWriter(CImgConverter& converter) {
    if (converter.inputs.empty()) {
        return Status::Fail("no input to convert");
    }
    TiffPageSettings settings = SettingsOf(converter);
    Status result = Status::Ok();
    if (converter.merge != 0 && converter.mergedPlace > 0) {
        result = AppendInPlace(converter, settings);
    } else if (converter.merge == 0 && GoesOutAsItComes(converter, converter.inputs.front())) {
        result = SaveRowsAsSingleTiff(converter, settings);
    } else if (converter.merge == 0) {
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
