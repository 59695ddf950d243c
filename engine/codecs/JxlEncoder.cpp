// JPEG XL through libjxl, as a bare code stream written into the output as libjxl produces it.
//
// Lossy: the quality 1..100 becomes a butteraugli distance the way cjxl maps its own quality
// option: 0.1 + (100 - quality) x 0.09 from quality 30 up (quality 90 is distance 1, "visually
// lossless"), 6.4 + 2.5^((30 - quality) / 5) / 6.25 below, so quality 100 is distance 0.1, not
// lossless. Lossless (codec option kCodecLossless): libjxl's lossless modular mode, every pixel
// exact. Gray pictures are stored with one gray channel, colour as sRGB. Effort (libjxl's
// speed, 1 fastest .. 9 slowest): 5 for lossy pages, which on rendered pages is within 2% of the
// default effort 7's size in a quarter of its time; 2 for lossless, whose default takes several
// times as long for files about 10% smaller. The code stream keeps no resolution: the file is a
// container whose Exif box carries it, before the code stream; full metadata adds the XMP packet
// in an "xml " box (the code stream itself names its colours as sRGB).
//
// A page that comes as rows (EncodeJxlRows) is coded as layers of a few hundred rows each, one
// after the other, each placed at its rows by a crop offset and replacing what lies beneath:
// libjxl holds the picture it codes as floating-point planes and more, some 40 bytes a pixel, so
// a 600-dpi page coded whole took 1.4 GB. A reader composes the layers into the one picture.
// On rendered pages the layers cost a few per cent of size at the same distance (the same
// quality), lossless layers nothing; a page no taller than one layer is the one frame the whole
// picture gives.
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/codecs/CodecLibraries.h"
#include "engine/codecs/Encoders.h"
#include "engine/codecs/MetadataBlocks.h"
#include "engine/codecs/RowStream.h"
#include "engine/codecs/TopDownPixels.h"

namespace engine::codecs {

using kit::Image;
using kit::Status;

namespace {

// EncodeJxl loads the library before anything here is called.
const libraries::Jxl& Library() {
    return *libraries::LoadJxl(nullptr);
}

constexpr int kLossyEffort = 5;
constexpr int kLosslessEffort = 2;
constexpr size_t kMaxThreads = 4;
constexpr size_t kChunkBytes = size_t{1} << 16;
// Pixels of one layer of a page coded from rows: about 512 rows of a 600-dpi Letter page (some
// 120 MB while coded) lossy, 256 lossless (libjxl's modular coder needs more a pixel).
constexpr size_t kLossyLayerPixels = size_t{2} << 20;
constexpr size_t kLosslessLayerPixels = size_t{1} << 20;
constexpr int kGroupRows = 256;  // layers are whole groups of libjxl's, but the last

float Distance(int quality) {
    quality = std::clamp(quality, 1, 100);
    if (quality >= 30) {
        return 0.1f + float(100 - quality) * 0.09f;
    }
    return 6.4f + std::pow(2.5f, float(30 - quality) / 5.0f) / 6.25f;
}

std::string ErrorText(JxlEncoder* encoder) {
    switch (Library().JxlEncoderGetError(encoder)) {
        case JXL_ENC_ERR_OOM:
            return "out of memory";
        case JXL_ENC_ERR_BAD_INPUT:
            return "the library refused the picture";
        case JXL_ENC_ERR_NOT_SUPPORTED:
            return "the library does not support these settings";
        default:
            return "cannot encode the image";
    }
}

// Owns the libjxl objects of one file.
struct JxlParts {
    JxlEncoder* encoder = nullptr;
    void* runner = nullptr;
    ~JxlParts() {
        if (encoder != nullptr) {
            Library().JxlEncoderDestroy(encoder);
        }
        if (runner != nullptr) {
            Library().JxlThreadParallelRunnerDestroy(runner);
        }
    }
};

bool SetUp(JxlEncoder* encoder, int width, int height, bool gray, bool lossless, bool alpha) {
    JxlBasicInfo info;
    Library().JxlEncoderInitBasicInfo(&info);
    info.xsize = uint32_t(width);
    info.ysize = uint32_t(height);
    info.bits_per_sample = 8;
    info.num_color_channels = gray ? 1 : 3;
    if (alpha) {
        info.alpha_bits = 8;
        info.num_extra_channels = 1;
    }
    info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
    if (Library().JxlEncoderSetBasicInfo(encoder, &info) != JXL_ENC_SUCCESS) {
        return false;
    }
    JxlColorEncoding colour;
    Library().JxlColorEncodingSetToSRGB(&colour, gray ? JXL_TRUE : JXL_FALSE);
    return Library().JxlEncoderSetColorEncoding(encoder, &colour) == JXL_ENC_SUCCESS;
}

// The frame settings of every frame: effort and distance, or lossless.
JxlEncoderFrameSettings* FrameSettings(JxlEncoder* encoder, bool lossless, int quality) {
    JxlEncoderFrameSettings* settings = Library().JxlEncoderFrameSettingsCreate(encoder, nullptr);
    if (settings == nullptr) {
        return nullptr;
    }
    const bool configured =
        Library().JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT,
                                         lossless ? kLosslessEffort : kLossyEffort) ==
            JXL_ENC_SUCCESS &&
        (lossless ? Library().JxlEncoderSetFrameLossless(settings, JXL_TRUE)
                  : Library().JxlEncoderSetFrameDistance(settings, Distance(quality))) ==
            JXL_ENC_SUCCESS;
    return configured ? settings : nullptr;
}

bool AddFrame(JxlEncoder* encoder, const Image& image, const TopDownPixels& pixels, bool lossless) {
    JxlEncoderFrameSettings* settings = FrameSettings(encoder, lossless, image.JpegQuality());
    if (settings == nullptr) {
        return false;
    }
    const JxlPixelFormat format{uint32_t(pixels.Channels()), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (Library().JxlEncoderAddImageFrame(settings, &format, pixels.Data(),
                                pixels.RowBytes() * size_t(image.Height())) != JXL_ENC_SUCCESS) {
        return false;
    }
    Library().JxlEncoderCloseInput(encoder);
    return true;
}

// Writes what the encoder has made of the frames given so far; false on failure, with the
// reason in *why.
bool WriteOutput(JxlEncoder* encoder, std::vector<uint8_t>& chunk, FILE* out, std::string* why) {
    for (;;) {
        uint8_t* next = chunk.data();
        size_t room = chunk.size();
        const JxlEncoderStatus status = Library().JxlEncoderProcessOutput(encoder, &next, &room);
        if (status == JXL_ENC_ERROR) {
            *why = ErrorText(encoder);
            return false;
        }
        const size_t produced = chunk.size() - room;
        if (std::fwrite(chunk.data(), 1, produced, out) != produced) {
            *why = "cannot write the file";
            return false;
        }
        if (status == JXL_ENC_SUCCESS) {
            return true;
        }
    }
}

// The container and its metadata boxes, before any frame; uncompressed, so that every reader
// finds them.
bool AddBoxes(JxlEncoder* encoder, const kit::Metadata& metadata, int xDpi, int yDpi) {
    const libraries::Jxl& jxl = Library();
    if (jxl.JxlEncoderUseContainer(encoder, JXL_TRUE) != JXL_ENC_SUCCESS ||
        jxl.JxlEncoderUseBoxes(encoder) != JXL_ENC_SUCCESS) {
        return false;
    }
    // The box holds where the TIFF header begins (here at once: 0) and the block.
    std::vector<uint8_t> exif(4, 0);
    const std::vector<uint8_t> block = metadata::ExifResolution(xDpi, yDpi);
    exif.insert(exif.end(), block.begin(), block.end());
    if (jxl.JxlEncoderAddBox(encoder, "Exif", exif.data(), exif.size(), JXL_FALSE) !=
        JXL_ENC_SUCCESS) {
        return false;
    }
    if (!metadata.full) {
        return true;
    }
    const std::string xmp = metadata::XmpPacket(metadata);
    return jxl.JxlEncoderAddBox(encoder, "xml ", reinterpret_cast<const uint8_t*>(xmp.data()),
                                xmp.size(), JXL_FALSE) == JXL_ENC_SUCCESS;
}

// The encoder and its threads, set up for a picture of this size with its metadata.
// `alpha`: the frames bring an alpha channel after the colours.
Status StartEncoder(JxlParts& parts, int width, int height, bool gray, bool lossless,
                    const kit::Metadata& metadata, int xDpi, int yDpi, bool alpha = false) {
    parts.encoder = Library().JxlEncoderCreate(nullptr);
    const size_t threads =
        std::clamp(size_t(std::thread::hardware_concurrency()), size_t{1}, kMaxThreads);
    parts.runner = Library().JxlThreadParallelRunnerCreate(nullptr, threads);
    if (parts.encoder == nullptr || parts.runner == nullptr) {
        return Status::Fail("JPEG XL: out of memory");
    }
    const libraries::Jxl& jxl = Library();
    if (jxl.JxlEncoderSetParallelRunner(parts.encoder, jxl.JxlThreadParallelRunner, parts.runner) !=
            JXL_ENC_SUCCESS ||
        !SetUp(parts.encoder, width, height, gray, lossless, alpha) ||
        !AddBoxes(parts.encoder, metadata, xDpi, yDpi)) {
        return Status::Fail("JPEG XL: " + ErrorText(parts.encoder));
    }
    return Status::Ok();
}

// Rows in each layer of a page `width` pixels wide: whole groups, at least one.
int LayerRows(int width, bool lossless) {
    const size_t pixels = lossless ? kLosslessLayerPixels : kLossyLayerPixels;
    const size_t groups = (pixels / size_t(width) + kGroupRows / 2) / kGroupRows;
    return int(std::clamp<size_t>(groups, 1, size_t{1} << 20)) * kGroupRows;
}

// Places the next frame at rows [top, top + rows) of the picture, over what lies beneath.
bool PlaceFrame(JxlEncoderFrameSettings* settings, int width, int top, int rows) {
    JxlFrameHeader header;
    Library().JxlEncoderInitFrameHeader(&header);
    header.layer_info.have_crop = JXL_TRUE;
    header.layer_info.crop_x0 = 0;
    header.layer_info.crop_y0 = top;
    header.layer_info.xsize = uint32_t(width);
    header.layer_info.ysize = uint32_t(rows);
    header.layer_info.blend_info.blendmode = JXL_BLEND_REPLACE;
    return Library().JxlEncoderSetFrameHeader(settings, &header) == JXL_ENC_SUCCESS;
}

}  // namespace

Status EncodeJxl(const Image& image, FILE* out) {
    if (!image.IsValid()) {
        return Status::Fail("JPEG XL: the image is empty");
    }
    if (std::string missing; libraries::LoadJxl(&missing) == nullptr) {
        return Status::Fail("JPEG XL: " + missing);
    }
    const bool lossless = (image.CodecOption(kit::kFormatJxl) & kit::kCodecLossless) != 0;
    const TopDownPixels pixels(image, TopDownPixels::Order::kRgb, true);
    JxlParts parts;
    if (Status started = StartEncoder(parts, image.Width(), image.Height(), pixels.Gray(), lossless,
                                      image.GetMetadata(), image.XDpi(), image.YDpi());
        !started) {
        return started;
    }
    if (!AddFrame(parts.encoder, image, pixels, lossless)) {
        return Status::Fail("JPEG XL: " + ErrorText(parts.encoder));
    }
    std::vector<uint8_t> chunk(kChunkBytes);
    if (std::string why; !WriteOutput(parts.encoder, chunk, out, &why)) {
        return Status::Fail("JPEG XL: " + why);
    }
    if (std::ferror(out) != 0) {
        return Status::Fail("JPEG XL: cannot write the file");
    }
    return Status::Ok();
}

Status EncodeJxlRows(RowStream& rows, FILE* out) {
    if (std::string missing; libraries::LoadJxl(&missing) == nullptr) {
        return Status::Fail("JPEG XL: " + missing);
    }
    const bool lossless = (rows.CodecOption() & kit::kCodecLossless) != 0;
    const int width = rows.Width();
    const int height = rows.Height();
    JxlParts parts;
    const bool alpha = rows.HasAlpha();
    if (Status started = StartEncoder(parts, width, height, false, lossless, rows.GetMetadata(),
                                      rows.XDpi(), rows.YDpi(), alpha);
        !started) {
        return started;
    }
    JxlEncoderFrameSettings* settings = FrameSettings(parts.encoder, lossless, rows.JpegQuality());
    if (settings == nullptr) {
        return Status::Fail("JPEG XL: " + ErrorText(parts.encoder));
    }
    const int layerRows = LayerRows(width, lossless);
    const size_t pixelBytes = size_t(rows.PixelBytes());
    const size_t rowBytes = size_t(width) * pixelBytes;
    std::vector<uint8_t> layer(rowBytes * size_t(std::min(layerRows, height)));
    std::vector<uint8_t> chunk(kChunkBytes);
    const JxlPixelFormat format{uint32_t(pixelBytes), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    for (int top = 0; top < height; top += layerRows) {
        const int count = std::min(layerRows, height - top);
        for (int y = 0; y < count; ++y) {
            const uint8_t* row = rows.Row(top + y);
            if (row == nullptr) {
                return Status::Fail("JPEG XL: the picture's rows could not be had");
            }
            uint8_t* rgb = layer.data() + size_t(y) * rowBytes;
            for (size_t x = 0; x < rowBytes; x += pixelBytes) {
                rgb[x] = row[x + 2];
                rgb[x + 1] = row[x + 1];
                rgb[x + 2] = row[x];
                if (alpha) {
                    rgb[x + 3] = row[x + 3];
                }
            }
        }
        // One layer is the whole picture, as EncodeJxl gives it.
        if (layerRows < height && !PlaceFrame(settings, width, top, count)) {
            return Status::Fail("JPEG XL: " + ErrorText(parts.encoder));
        }
        if (Library().JxlEncoderAddImageFrame(settings, &format, layer.data(),
                                              rowBytes * size_t(count)) != JXL_ENC_SUCCESS) {
            return Status::Fail("JPEG XL: " + ErrorText(parts.encoder));
        }
        // The last frame is known as the last only once the input is closed.
        if (top + count == height) {
            Library().JxlEncoderCloseInput(parts.encoder);
        }
        if (std::string why; !WriteOutput(parts.encoder, chunk, out, &why)) {
            return Status::Fail("JPEG XL: " + why);
        }
    }
    if (std::ferror(out) != 0) {
        return Status::Fail("JPEG XL: cannot write the file");
    }
    return Status::Ok();
}

}  // namespace engine::codecs
