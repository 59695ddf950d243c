// JPEG 2000 through OpenJPEG. A picture in memory is coded as one tile; a page that comes as rows
// (EncodeJp2Rows, EncodeJpcRows) in tiles of at most 1024 x 1024 pixels, all alike but the last
// column and row (at most a few pixels smaller), a row of tiles at a time with
// OpenJPEG's tile writer, so that only one row of tiles is held (OpenJPEG holds a picture it
// codes whole as 32-bit samples and more: 737 MB for a 600-dpi page). The rate applies to each
// tile alike; on rendered pages the tiles change neither the size nor the fidelity by more than
// a trace, and code faster.
#include <openjpeg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/codecs/Encoders.h"
#include "engine/codecs/OpjFileStream.h"
#include "engine/codecs/PixelRows.h"
#include "engine/codecs/RowStream.h"
#include "engine/kit/ZeroedBuffer.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

constexpr int kMaxThreads = 4;
constexpr int kTileSide = 1024;

// First error OpenJPEG reported; a plain buffer, as it is filled inside the library.
struct ErrorText {
    char text[256] = {};
};

void OnError(const char* message, void* user) {
    auto* error = static_cast<ErrorText*>(user);
    if (error->text[0] == '\0' && message != nullptr) {
        std::snprintf(error->text, sizeof error->text, "%s", message);
        for (size_t n = std::strlen(error->text); n > 0 && error->text[n - 1] == '\n'; --n) {
            error->text[n - 1] = '\0';
        }
    }
}

void OnQuiet(const char*, void*) {}

// Gray-palette pictures become one gray component, everything else three sRGB components.
bool IsGray(const Image& image) {
    return image.IsPalette() && rows::HasGrayPalette(image);
}

void FillComponents(const Image& image, opj_image_t& target) {
    const size_t width = size_t(image.Width());
    const bool gray = target.numcomps == 1;
    std::vector<uint8_t> buffer;
    if (image.IsPalette()) {
        buffer.resize(width * (gray ? 1 : 3));
    }
    for (int t = 0; t < image.Height(); ++t) {
        const int storedRow = image.Height() - 1 - t;
        const uint8_t* row = image.Row(storedRow);
        if (image.IsPalette()) {
            if (gray) {
                rows::PaletteRowToGray(image, storedRow, buffer.data());
            } else {
                rows::PaletteRowToBgr(image, storedRow, buffer.data());
            }
            row = buffer.data();
        }
        const size_t offset = size_t(t) * width;
        if (gray) {
            std::copy_n(row, width, target.comps[0].data + offset);
            continue;
        }
        OPJ_INT32* red = target.comps[0].data + offset;
        OPJ_INT32* green = target.comps[1].data + offset;
        OPJ_INT32* blue = target.comps[2].data + offset;
        for (size_t x = 0; x < width; ++x) {
            blue[x] = row[x * 3];
            green[x] = row[x * 3 + 1];
            red[x] = row[x * 3 + 2];
        }
    }
}

// A picture of `count` 8-bit components of this size without sample planes.
opj_image_t* MakeEmptyImage(int width, int height, bool gray) {
    const OPJ_UINT32 count = gray ? 1 : 3;
    opj_image_cmptparm_t params[3];
    std::memset(params, 0, sizeof params);
    for (OPJ_UINT32 c = 0; c < count; ++c) {
        params[c].dx = 1;
        params[c].dy = 1;
        params[c].w = static_cast<OPJ_UINT32>(width);
        params[c].h = static_cast<OPJ_UINT32>(height);
        params[c].prec = 8;
        params[c].sgnd = 0;
    }
    opj_image_t* target =
        opj_image_tile_create(count, params, gray ? OPJ_CLRSPC_GRAY : OPJ_CLRSPC_SRGB);
    if (target == nullptr) {
        return nullptr;
    }
    target->x0 = 0;
    target->y0 = 0;
    target->x1 = static_cast<OPJ_UINT32>(width);
    target->y1 = static_cast<OPJ_UINT32>(height);
    return target;
}

opj_image_t* MakeSourceImage(const Image& image) {
    // The sample planes are allocated here rather than by opj_image_create, which zero-fills
    // them: every sample is written below anyway, and the planes can take huge pages first.
    opj_image_t* target = MakeEmptyImage(image.Width(), image.Height(), IsGray(image));
    if (target == nullptr) {
        return nullptr;
    }
    const size_t planeBytes = size_t(image.Width()) * size_t(image.Height()) * sizeof(OPJ_INT32);
    for (OPJ_UINT32 c = 0; c < target->numcomps; ++c) {
        target->comps[c].data = static_cast<OPJ_INT32*>(opj_image_data_alloc(planeBytes));
        if (target->comps[c].data == nullptr) {
            opj_image_destroy(target);
            return nullptr;
        }
        kit::PrepareToFill(target->comps[c].data, planeBytes);
    }
    FillComponents(image, *target);
    return target;
}

// The quality byte as a rate: the code stream may take at most quality / 100 of the raw size.
// A quality of 0 would allow no bytes at all and is taken as 1.
opj_cparameters_t MakeParameters(int jpegQuality, int width, int height, bool gray) {
    opj_cparameters_t parameters;
    opj_set_default_encoder_parameters(&parameters);
    const int quality = std::max(jpegQuality, 1);
    const double rate = quality * 0.01;
    parameters.tcp_numlayers = 1;
    parameters.cp_disto_alloc = 1;
    if (rate < 1.0) {
        parameters.tcp_rates[0] = static_cast<float>(1.0 / rate);
        parameters.irreversible = 1;
    } else {
        parameters.tcp_rates[0] = 0;  // lossless
        parameters.irreversible = 0;
    }
    parameters.tcp_mct = gray ? 0 : 1;
    // Every resolution level needs at least one pixel on the shorter side.
    const int shorter = std::min(width, height);
    while (parameters.numresolution > 1 && (shorter >> (parameters.numresolution - 1)) == 0) {
        --parameters.numresolution;
    }
    return parameters;
}

// Owns OpenJPEG's objects of one file and keeps its first error.
struct OpjParts {
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ErrorText error;
    ~OpjParts() {
        if (stream != nullptr) {
            opj_stream_destroy(stream);
        }
        if (codec != nullptr) {
            opj_destroy_codec(codec);
        }
        if (image != nullptr) {
            opj_image_destroy(image);
        }
    }
};

// The codec for `parts.image` with these parameters, writing into `out`; false when OpenJPEG
// refused them.
bool SetUpCodec(OpjParts& parts, opj_cparameters_t& parameters, OPJ_CODEC_FORMAT format,
                FILE* out) {
    parts.codec = opj_create_compress(format);
    parts.stream = opj::CreateFileWriteStream(out);
    if (parts.codec == nullptr || parts.stream == nullptr) {
        return false;
    }
    opj_set_error_handler(parts.codec, OnError, &parts.error);
    opj_set_warning_handler(parts.codec, OnQuiet, nullptr);
    opj_set_info_handler(parts.codec, OnQuiet, nullptr);
    if (opj_setup_encoder(parts.codec, &parameters, parts.image) == 0) {
        return false;
    }
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxThreads);
    opj_codec_set_threads(parts.codec, threads);
    return true;
}

Status Finish(const OpjParts& parts, bool written, FILE* out, const std::string& prefix) {
    if (!written) {
        return Status::Fail(prefix + (parts.error.text[0] != '\0' ? parts.error.text
                                                                   : "cannot encode the image"));
    }
    if (std::ferror(out) != 0) {
        return Status::Fail(prefix + "cannot write the file");
    }
    return Status::Ok();
}

Status EncodeJpeg2000(const Image& image, FILE* out, OPJ_CODEC_FORMAT format, const char* name) {
    const std::string prefix = std::string(name) + ": ";
    if (!image.IsValid()) {
        return Status::Fail(prefix + "the image is empty");
    }
    OpjParts parts;
    parts.image = MakeSourceImage(image);
    if (parts.image == nullptr) {
        return Status::Fail(prefix + "out of memory");
    }
    opj_cparameters_t parameters = MakeParameters(image.JpegQuality(), image.Width(),
                                                  image.Height(), parts.image->numcomps == 1);
    const bool written = SetUpCodec(parts, parameters, format, out) &&
                         opj_start_compress(parts.codec, parts.image, parts.stream) != 0 &&
                         opj_encode(parts.codec, parts.stream) != 0 &&
                         opj_end_compress(parts.codec, parts.stream) != 0;
    return Finish(parts, written, out, prefix);
}

// The tiles' side along a side of the picture: at most kTileSide, the same for all of them so
// that the last is no sliver (a sliver codes poorly at the rate of the others).
int TileSide(int side) {
    const int tiles = (side + kTileSide - 1) / kTileSide;
    return (side + tiles - 1) / tiles;
}

// One row of tiles: the samples of each tile, plane after plane, tile after tile.
class TileRow {
public:
    TileRow(int width, int tileWidth, int tileHeight)
        : width_(width), tileWidth_(tileWidth), samples_(size_t(width) * size_t(tileHeight) * 3) {}

    int Tiles() const { return (width_ + tileWidth_ - 1) / tileWidth_; }
    int TileWidth(int tile) const { return std::min(tileWidth_, width_ - tile * tileWidth_); }

    // Spreads row `y` of the tile row (blue, green, red) over the tiles' red, green and blue
    // planes, for tiles `rows` rows high.
    void Put(int y, int rows, const uint8_t* bgr) {
        uint8_t* tile = samples_.data();
        for (int t = 0; t < Tiles(); ++t) {
            const size_t columns = size_t(TileWidth(t));
            const size_t plane = columns * size_t(rows);
            uint8_t* red = tile + size_t(y) * columns;
            const uint8_t* from = bgr + size_t(t) * size_t(tileWidth_) * 3;
            for (size_t x = 0; x < columns; ++x, from += 3) {
                red[x] = from[2];
                red[plane + x] = from[1];
                red[2 * plane + x] = from[0];
            }
            tile += plane * 3;
        }
    }

    // Tile `tile`'s samples for tiles `rows` rows high, and their count.
    uint8_t* Samples(int tile, int rows, size_t* size) {
        *size = size_t(TileWidth(tile)) * size_t(rows) * 3;
        return samples_.data() + size_t(tile) * size_t(tileWidth_) * size_t(rows) * 3;
    }

private:
    int width_;
    int tileWidth_;
    std::vector<uint8_t> samples_;
};

Status EncodeJpeg2000Rows(RowStream& rows, FILE* out, OPJ_CODEC_FORMAT format, const char* name) {
    const std::string prefix = std::string(name) + ": ";
    const int width = rows.Width();
    const int height = rows.Height();
    OpjParts parts;
    parts.image = MakeEmptyImage(width, height, false);
    if (parts.image == nullptr) {
        return Status::Fail(prefix + "out of memory");
    }
    opj_cparameters_t parameters = MakeParameters(rows.JpegQuality(), width, height, false);
    // A picture no larger than a tile is one tile of its own size: the file of the whole picture.
    const int tileWidth = TileSide(width);
    const int tileHeight = TileSide(height);
    parameters.tile_size_on = OPJ_TRUE;
    parameters.cp_tdx = tileWidth;
    parameters.cp_tdy = tileHeight;
    if (!SetUpCodec(parts, parameters, format, out) ||
        opj_start_compress(parts.codec, parts.image, parts.stream) == 0) {
        return Finish(parts, false, out, prefix);
    }
    TileRow tiles(width, tileWidth, tileHeight);
    OPJ_UINT32 index = 0;
    for (int top = 0; top < height; top += tileHeight) {
        const int count = std::min(tileHeight, height - top);
        for (int y = 0; y < count; ++y) {
            const uint8_t* row = rows.Row(top + y);
            if (row == nullptr) {
                return Status::Fail(prefix + "the picture's rows could not be had");
            }
            tiles.Put(y, count, row);
        }
        for (int t = 0; t < tiles.Tiles(); ++t, ++index) {
            size_t size = 0;
            uint8_t* samples = tiles.Samples(t, count, &size);
            if (opj_write_tile(parts.codec, index, samples, OPJ_UINT32(size), parts.stream) ==
                0) {
                return Finish(parts, false, out, prefix);
            }
        }
    }
    return Finish(parts, opj_end_compress(parts.codec, parts.stream) != 0, out, prefix);
}

}  // namespace

Status EncodeJp2(const Image& image, FILE* out) {
    return EncodeJpeg2000(image, out, OPJ_CODEC_JP2, "JP2");
}

Status EncodeJpc(const Image& image, FILE* out) {
    return EncodeJpeg2000(image, out, OPJ_CODEC_J2K, "JPC");
}

Status EncodeJp2Rows(RowStream& rows, FILE* out) {
    return EncodeJpeg2000Rows(rows, out, OPJ_CODEC_JP2, "JP2");
}

Status EncodeJpcRows(RowStream& rows, FILE* out) {
    return EncodeJpeg2000Rows(rows, out, OPJ_CODEC_J2K, "JPC");
}

}  // namespace engine::codecs
