/*
 * Writes small TIFF files with libtiff, decodes them with the engine and compares the result pixel
 * by pixel with colours computed separately from the same formula. SampleAt is the common source:
 * PackRow turns its values into file bytes for WriteTiff, and ExpectedColour turns them into the
 * RGB the decoder must give, so a change to the pattern reaches both sides. The parameterised test
 * covers sample layouts, compressions and tiling, and the last test checks palette entries and
 * indices directly.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <functional>

#include "engine/codecs/Decoders.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

// Neither size is a multiple of 16, so the tiled file has partly filled tiles, and 21 pixels at 1
// or 4 bits end inside a byte.
constexpr int kWidth = 21;
constexpr int kHeight = 13;

struct TiffSpec {
    const char* name;
    uint16_t photometric;
    uint16_t bitsPerSample;
    uint16_t samples;
    uint16_t compression;
    bool tiled;
    // The depth of the decoded image, not of the file: gray files of 1 and 16 bits are expected as
    // 8, while palette files keep their own depth.
    int expectedBpp;
};

// Sample s of pixel (x, y), y from the top, at the file's bit depth.
uint32_t SampleAt(const TiffSpec& spec, int x, int y, int s) {
    const uint32_t levels = spec.bitsPerSample >= 16 ? 65536 : 1u << spec.bitsPerSample;
    if (spec.samples == 4 && s == 3) {
        return levels - 1;  // opaque alpha
    }
    // The largest colour value is 20 * 3 + 12 * 5 + 2 * 40 = 200, so 8-bit samples do not wrap. At
    // 4 bits the same corner pixel gives 120 % 16 = 8. The 40 between samples makes swapped
    // channels show up.
    return uint32_t(x * 3 + y * 5 + s * 40) % levels;
}

// A 16-bit colour map whose entries are distinct colours; entries 2 and 3 are the same colour.
void MakeColourMap(uint16_t bits, std::vector<uint16_t>& red, std::vector<uint16_t>& green,
                   std::vector<uint16_t>& blue) {
    const size_t count = size_t{1} << bits;
    for (size_t i = 0; i < count; ++i) {
        // Entry 3 copies entry 2, which gives the index test a duplicate to look for. A 1-bit map
        // has two entries and so no duplicate.
        const size_t colour = i == 3 ? 2 : i;
        // Multiplying by 257 repeats the byte in both halves, so shifting right by 8 gives it back
        // exactly: colour 2 has red 58, stored as 58 * 257 = 14906, and 14906 >> 8 is 58.
        red.push_back(static_cast<uint16_t>((colour * 29 % 256) * 257));
        green.push_back(static_cast<uint16_t>((255 - colour) * 257));
        blue.push_back(static_cast<uint16_t>((colour * 7 % 256) * 257));
    }
}

void PackRow(const TiffSpec& spec, int y, std::vector<uint8_t>& row) {
    // Samples below 16 bits are ORed in, and WriteTiff reuses the buffer, so bits of the previous
    // row would otherwise remain.
    std::fill(row.begin(), row.end(), 0);
    const int bits = spec.bitsPerSample;
    for (int x = 0; x < kWidth; ++x) {
        for (int s = 0; s < spec.samples; ++s) {
            const uint32_t value = SampleAt(spec, x, y, s);
            // Bit offset of the sample within the row, with the samples of a pixel side by side to
            // match PLANARCONFIG_CONTIG.
            const size_t bit = (size_t(x) * spec.samples + size_t(s)) * size_t(bits);
            if (bits == 16) {
                row[bit / 8] = static_cast<uint8_t>(value);  // written in host (little) order
                row[bit / 8 + 1] = static_cast<uint8_t>(value >> 8);
            } else {
                // The first pixel goes into the high bits: at 4 bits, x = 0 is shifted by 4 and x
                // = 1 by 0, sharing one byte. At 8 bits the shift is 0.
                row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | value << (8 - bits - bit % 8));
            }
        }
    }
}

std::vector<uint8_t> WriteTiff(const TiffSpec& spec, const ScratchDir& dir, int pages = 1) {
    const std::string path = dir.File("input.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(tiff, nullptr);
    // The ASSERT macros need a void function, so a failed open is recorded above and reported to
    // the caller as an empty vector.
    if (tiff == nullptr) {
        return {};
    }
    // Rounded up to whole bytes: 21 pixels take 3 bytes at 1 bit and 11 at 4 bits.
    const size_t rowBytes = (size_t(kWidth) * spec.samples * spec.bitsPerSample + 7) / 8;
    for (int page = 0; page < pages; ++page) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
        // A second page is one row taller, 14 instead of 13, so a decoder that picks the wrong
        // directory fails the height check.
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight + page);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, spec.bitsPerSample);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, spec.photometric);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, spec.compression);
        if (spec.samples == 4) {
            // Declares the fourth sample as unassociated alpha, since RGB photometric accounts for
            // just three.
            const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        std::vector<uint16_t> red, green, blue;
        if (spec.photometric == PHOTOMETRIC_PALETTE) {
            MakeColourMap(spec.bitsPerSample, red, green, blue);
            TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        }
        std::vector<uint8_t> row(rowBytes);
        if (spec.tiled) {
            // Tile dimensions must be set before TIFFTileSize is asked for the buffer size below.
            TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
            TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
            const size_t tileRow = 16 * size_t(spec.samples) * spec.bitsPerSample / 8;
            // One row of tiles covers both pages, as 14 rows still fit in 16. The extra row of the
            // second page stays zero.
            for (int ty = 0; ty < kHeight; ty += 16) {
                for (int tx = 0; tx < kWidth; tx += 16) {
                    std::vector<uint8_t> tile(size_t(TIFFTileSize(tiff)), 0);
                    for (int y = ty; y < std::min(ty + 16, kHeight); ++y) {
                        PackRow(spec, y, row);
                        const size_t from = size_t(tx) * spec.samples * spec.bitsPerSample / 8;
                        // The right-hand tile gets just what is left of the row: at 24 bits,
                        // min(48, 63 - 48) = 15 bytes. The rest of the tile stays zero.
                        const size_t count = std::min(tileRow, rowBytes - from);
                        std::copy_n(row.begin() + long(from), count,
                                    tile.begin() + long(size_t(y - ty) * tileRow));
                    }
                    TIFFWriteTile(tiff, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0);
                }
            }
        } else {
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
            for (int y = 0; y < kHeight + page; ++y) {
                // The modulo makes the extra row of the second page repeat row 0.
                PackRow(spec, y % kHeight, row);
                TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0);
            }
        }
        // Finishes this page and starts an empty directory, which is why the loop sets the tags
        // again for the next page.
        TIFFWriteDirectory(tiff);
    }
    // Closing flushes the file, so it must come before the bytes are read back.
    TIFFClose(tiff);
    return ReadBytes(path);
}

// What the decoded picture must show at (x, y), as red, green, blue.
std::array<uint8_t, 3> ExpectedColour(const TiffSpec& spec, int x, int y) {
    const auto sample = [&](int s) { return SampleAt(spec, x, y, s); };
    switch (spec.photometric) {
        case PHOTOMETRIC_PALETTE: {
            std::vector<uint16_t> red, green, blue;
            MakeColourMap(spec.bitsPerSample, red, green, blue);
            const uint32_t i = sample(0);
            return {uint8_t(red[i] >> 8), uint8_t(green[i] >> 8), uint8_t(blue[i] >> 8)};
        }
        case PHOTOMETRIC_MINISBLACK:
        case PHOTOMETRIC_MINISWHITE: {
            const uint32_t levels = spec.bitsPerSample >= 16 ? 65536 : 1u << spec.bitsPerSample;
            // Stretches the sample to 0..255: a 1-bit sample becomes 0 or 255. For 16 bits the
            // high byte replaces this result.
            uint32_t level = sample(0) * 255 / (levels - 1);
            if (spec.bitsPerSample == 16) {
                level = sample(0) >> 8;
            }
            if (spec.photometric == PHOTOMETRIC_MINISWHITE) {
                // Sample 0 means white here, so a 1-bit 0 ends up as 255.
                level = 255 - level;
            }
            const auto v = static_cast<uint8_t>(level);
            return {v, v, v};
        }
        default:
            return {uint8_t(sample(0)), uint8_t(sample(1)), uint8_t(sample(2))};
    }
}

class TiffReader : public ::testing::TestWithParam<TiffSpec> {};

TEST_P(TiffReader, ReadsTheFirstDirectoryIntoKitDepths) {
    const TiffSpec spec = GetParam();
    ScratchDir dir;
    const auto bytes = WriteTiff(spec, dir, 2);
    ASSERT_FALSE(bytes.empty());
    Image decoded;
    // Set before decoding to show that the decoder leaves the resolution alone.
    decoded.SetResolution(123, 45);
    const Status status = engine::codecs::DecodeTiff(bytes.data(), bytes.size(), decoded);
    ASSERT_TRUE(status.ok()) << status.error();
    ASSERT_EQ(decoded.Width(), kWidth);
    ASSERT_EQ(decoded.Height(), kHeight) << "only the first page";
    EXPECT_EQ(decoded.Bpp(), spec.expectedBpp);
    EXPECT_EQ(decoded.XDpi(), 123) << "the image's resolution stays";
    // Palette files are left out because their 8-bit indices stand for colours, not gray levels.
    if (spec.expectedBpp == 8 && spec.photometric != PHOTOMETRIC_PALETTE) {
        EXPECT_TRUE(decoded.IsGrayRamp());
    }
    const auto rgb = TopDownRgb(decoded);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto want = ExpectedColour(spec, x, y);
            // Three bytes per pixel with no row padding, top row first: pixel (1, 2) starts at (2
            // * 21 + 1) * 3 = 129.
            const size_t at = (size_t(y) * kWidth + size_t(x)) * 3;
            ASSERT_TRUE(std::equal(want.begin(), want.end(), rgb.begin() + long(at)))
                << "pixel " << x << "," << y << " is " << int(rgb[at]) << " " << int(rgb[at + 1])
                << " " << int(rgb[at + 2]) << ", expected " << int(want[0]) << " " << int(want[1])
                << " " << int(want[2]);
        }
    }
}

// The names become test names, so they must be unique and keep to letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TiffReader,
    ::testing::Values(
        TiffSpec{"RgbLzw", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_LZW, false, 24},
        TiffSpec{"RgbaAlphaDropped", PHOTOMETRIC_RGB, 8, 4, COMPRESSION_NONE, false, 24},
        TiffSpec{"RgbTiled", PHOTOMETRIC_RGB, 8, 3, COMPRESSION_ADOBE_DEFLATE, true, 24},
        TiffSpec{"Gray8", PHOTOMETRIC_MINISBLACK, 8, 1, COMPRESSION_PACKBITS, false, 8},
        TiffSpec{"Gray16", PHOTOMETRIC_MINISBLACK, 16, 1, COMPRESSION_NONE, false, 8},
        TiffSpec{"BilevelMinIsWhiteG4", PHOTOMETRIC_MINISWHITE, 1, 1, COMPRESSION_CCITTFAX4, false,
                 8},
        TiffSpec{"Palette4", PHOTOMETRIC_PALETTE, 4, 1, COMPRESSION_NONE, false, 4},
        TiffSpec{"Palette8", PHOTOMETRIC_PALETTE, 8, 1, COMPRESSION_LZW, false, 8},
        TiffSpec{"Palette1", PHOTOMETRIC_PALETTE, 1, 1, COMPRESSION_NONE, false, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(TiffReader, PaletteFilesKeepTheirPaletteAndIndices) {
    const TiffSpec spec{"Palette4", PHOTOMETRIC_PALETTE, 4, 1, COMPRESSION_NONE, false, 4};
    ScratchDir dir;
    const auto bytes = WriteTiff(spec, dir);
    Image decoded;
    ASSERT_TRUE(engine::codecs::DecodeTiff(bytes.data(), bytes.size(), decoded).ok());
    std::vector<uint16_t> red, green, blue;
    MakeColourMap(4, red, green, blue);
    ASSERT_EQ(decoded.Palette().size(), 16u);
    // Entry 3 is checked too: the duplicate stays in the palette even though no pixel is expected
    // to use it.
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(decoded.Palette()[i].red, red[i] >> 8) << i;
        EXPECT_EQ(decoded.Palette()[i].blue, blue[i] >> 8) << i;
    }
    const auto indices = TopDownIndices(decoded);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint32_t want = SampleAt(spec, x, y, 0);
            // Pixel (1, 0) shows this: its sample is 3 and the expected index is 2.
            want = want == 3 ? 2 : want;  // entry 3 repeats entry 2: the first one is used
            ASSERT_EQ(indices[size_t(y) * kWidth + size_t(x)], want) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace codectest
