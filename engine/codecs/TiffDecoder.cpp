/*
 * Decodes the first image of a TIFF held in memory into a picture stored bottom row first.
 * DecodeTiff checks the signature, opens a libtiff handle over the bytes and lets libtiff convert
 * the image to one 32-bit RGBA value a pixel; that raster is then reduced to a palette, 8-bit gray
 * or 24-bit picture. The MemoryFile must live until the handle is closed, and it carries libtiff's
 * error text into the returned status. The caller's picture is replaced only on success.
 */
#include <tiffio.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/codecs/Decoders.h"
#include "engine/codecs/TiffMemoryFile.h"

namespace engine::codecs {

using kit::Image;
using kit::Rgbq;
using kit::Status;

namespace {

bool HasTiffSignature(const uint8_t* data, size_t size) {
    if (size < 8) {
        return false;
    }
    // The version number follows the byte-order mark in that same order: 42 is stored as 42, 0
    // after II and as 0, 42 after MM; 43 marks BigTIFF.
    const bool little =
        data[0] == 'I' && data[1] == 'I' && (data[2] == 42 || data[2] == 43) && data[3] == 0;
    const bool big =
        data[0] == 'M' && data[1] == 'M' && data[2] == 0 && (data[3] == 42 || data[3] == 43);
    return little || big;
}

// Red sits in the low byte, as in libtiff's raster values, so the two compare directly once alpha
// is masked off: 255, 128, 0 gives 0x0080FF.
uint32_t Pack(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// A palette file comes back as its palette: each colour of the converted picture is looked up
// in the colour map as libtiff scaled it. False when a colour is missing from the map.
bool TryPalettePicture(TIFF* tiff, const std::vector<uint32_t>& raster, int width, int height,
                       Image& picture) {
    uint16_t bits = 0;
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    if (TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits) != 1 || bits < 1 || bits > 8 ||
        TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) != 1) {
        return false;
    }
    const size_t count = size_t{1} << bits;
    bool sixteenBit = false;
    // One entry of 256 or more means 16-bit values, whose high byte is used (0xFF00 becomes 255);
    // otherwise the map already holds 8-bit values.
    for (size_t i = 0; i < count; ++i) {
        sixteenBit = sixteenBit || red[i] >= 256 || green[i] >= 256 || blue[i] >= 256;
    }
    const auto scale = [sixteenBit](uint16_t v) {
        return static_cast<uint8_t>(sixteenBit ? v >> 8 : v);
    };
    // Depths in between round up: a 2-bit file gets 4 bits a pixel and a 16-entry palette, of
    // which only the first 4 entries come from the file.
    const int bpp = bits == 1 ? 1 : bits <= 4 ? 4 : 8;
    Image candidate;
    if (!candidate.Create(width, height, bpp)) {
        return false;
    }
    auto& palette = candidate.Palette();
    palette.assign(size_t{1} << bpp, Rgbq{});
    std::unordered_map<uint32_t, uint8_t> indexOf;
    for (size_t i = count; i-- > 0;) {  // the first of equal entries wins
        palette[i] = Rgbq{scale(blue[i]), scale(green[i]), scale(red[i]), 0};
        indexOf[Pack(palette[i].red, palette[i].green, palette[i].blue)] = static_cast<uint8_t>(i);
    }
    const size_t columns = size_t(width);
    for (int y = 0; y < height; ++y) {
        const uint32_t* source = raster.data() + size_t(y) * columns;
        uint8_t* row = candidate.Row(y);
        // Pixels are ORed in below, so the row must start at zero.
        std::memset(row, 0, candidate.Stride());
        for (size_t x = 0; x < columns; ++x) {
            const auto found = indexOf.find(source[x] & 0xFFFFFF);
            if (found == indexOf.end()) {
                return false;
            }
            const int perByte = 8 / bpp;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 4 gives shift 4 and x = 5
            // gives shift 0, both in byte 2.
            const int shift = 8 - bpp * (int(x % size_t(perByte)) + 1);
            row[x / size_t(perByte)] =
                static_cast<uint8_t>(row[x / size_t(perByte)] | found->second << shift);
        }
    }
    picture = std::move(candidate);
    return true;
}

Status BuildPicture(TIFF* tiff, const std::vector<uint32_t>& raster, int width, int height,
                    Image& picture) {
    uint16_t photometric = 0;
    uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    const bool gray =
        photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;

    // A failed palette attempt leaves `picture` untouched, as it fills its own candidate; the
    // picture is then built in 24 bits.
    if (photometric == PHOTOMETRIC_PALETTE &&
        TryPalettePicture(tiff, raster, width, height, picture)) {
        return Status::Ok();
    }
    if (Status created = picture.Create(width, height, gray ? 8 : 24); !created) {
        return Status::Fail("TIFF: " + created.error());
    }
    // libtiff has already inverted min-is-white samples in its conversion, so a rising ramp serves
    // both gray kinds and red alone carries the level.
    if (gray) {
        auto& palette = picture.Palette();
        palette.assign(256, Rgbq{});
        for (size_t i = 0; i < 256; ++i) {
            const auto level = static_cast<uint8_t>(i);
            palette[i] = Rgbq{level, level, level, 0};
        }
    }
    for (int y = 0; y < height; ++y) {
        const uint32_t* source = raster.data() + size_t(y) * size_t(width);
        uint8_t* row = picture.Row(y);
        for (int x = 0; x < width; ++x) {
            const uint32_t abgr = source[x];
            if (gray) {
                row[x] = static_cast<uint8_t>(TIFFGetR(abgr));
            } else {
                row[x * 3] = static_cast<uint8_t>(TIFFGetB(abgr));
                row[x * 3 + 1] = static_cast<uint8_t>(TIFFGetG(abgr));
                row[x * 3 + 2] = static_cast<uint8_t>(TIFFGetR(abgr));
            }
        }
    }
    return Status::Ok();
}

Status ReadFirstDirectory(TIFF* tiff, memtiff::MemoryFile& file, Image& picture) {
    uint32_t width = 0;
    uint32_t height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1 || width == 0 || height == 0) {
        return Status::Fail("TIFF: the image has no size");
    }
    // The picture may become 24 bits: no larger picture is read at all.
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        uint64_t(width) * uint64_t(height) * 24 > Image::kMaxBits) {
        return Status::Fail(std::string("TIFF: ") + Image::kMaxMemoryError);
    }
    std::vector<uint32_t> raster(size_t(width) * size_t(height));
    // Bottom-left orientation puts the lowest row first, the order of the stored rows, so
    // BuildPicture needs no flip. The final 1 makes libtiff stop at a read error instead of
    // carrying on.
    if (TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_BOTLEFT, 1) !=
        1) {
        return Status::Fail(
            "TIFF: " + std::string(file.error[0] != '\0' ? file.error : "cannot read the image"));
    }
    return BuildPicture(tiff, raster, int(width), int(height), picture);
}

}  // namespace

Status DecodeTiff(const uint8_t* data, size_t size, Image& out) {
    if (!HasTiffSignature(data, size)) {
        return Status::Fail("TIFF: not a TIFF file");
    }
    memtiff::MemoryFile file{data, size, 0, {}};
    TIFF* tiff = memtiff::OpenMemory(file);
    if (tiff == nullptr) {
        return Status::Fail(
            "TIFF: " + std::string(file.error[0] != '\0' ? file.error : "cannot open the file"));
    }
    Image picture;
    const Status read = ReadFirstDirectory(tiff, file, picture);
    // Closed before the result is looked at, so both outcomes release the handle while `file`
    // still exists.
    TIFFClose(tiff);
    if (!read) {
        return read;
    }
    out.TakePicture(std::move(picture));
    return Status::Ok();
}

}  // namespace engine::codecs
