/*
 * Checks PNG writing and reading against independent references. The writer test encodes a picture
 * at each depth, inspects the chunks directly, decodes the file with the engine's own decoder and
 * then with outside tools, and expects the same pixels each time. The reader test goes the other
 * way: libpng writes layouts such as 2-bit, 16-bit, alpha and interlaced, and the engine must turn
 * them into its own depths. The sample formula and the palette formula appear both where those
 * files are written and where the expected pixels are worked out, so they must change together.
 */
#include <gtest/gtest.h>
#include <png.h>

#include "common/ByteOrder.h"
#include "engine/codecs/Decoders.h"
#include "engine/codecs/Encoders.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

// Finds a chunk's data in a PNG file; empty when missing.
std::vector<uint8_t> ChunkData(const std::vector<uint8_t>& png, const char* type) {
    // Chunks start after the 8-byte signature. Each has 4 bytes of length, 4 of type, the data and
    // 4 of checksum, hence the 12 bytes besides the data. The first chunk of the type wins, so
    // this does not join data split over several chunks.
    size_t at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = common::GetBe32(&png[at]);
        if (std::equal(type, type + 4, png.begin() + long(at + 4))) {
            return {png.begin() + long(at + 8), png.begin() + long(at + 8 + length)};
        }
        at += 12 + length;
    }
    return {};
}

struct PngCase {
    int bpp;
    bool grayLevels;
    // The number as stored in the header: 0 is gray, 2 is RGB, 3 is palette.
    int colourType;
    int bitDepth;
};

class PngWriter : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngWriter, WritesTheDepthAndResolutionAndReadsBackExactly) {
    const PngCase c = GetParam();
    // An odd width makes rows below 8 bits end inside a byte: 31 pixels take 31 bits at depth 1
    // and 124 at depth 4.
    Image image = MakePicture(31, 17, c.bpp, c.grayLevels);
    image.SetResolution(200, 75);
    Status status;
    const auto png = EncodeToBytes(engine::codecs::EncodePng, image, &status);
    ASSERT_TRUE(status.ok()) << status.error();

    const auto header = ChunkData(png, "IHDR");
    // A fatal check, because the fixed offsets below read up to byte 12.
    ASSERT_EQ(header.size(), 13u);
    EXPECT_EQ(common::GetBe32(&header[0]), 31u);
    EXPECT_EQ(common::GetBe32(&header[4]), 17u);
    EXPECT_EQ(header[8], c.bitDepth);
    EXPECT_EQ(header[9], c.colourType);
    EXPECT_EQ(header[12], 0) << "interlaced";
    const auto phys = ChunkData(png, "pHYs");
    ASSERT_EQ(phys.size(), 9u);
    EXPECT_EQ(common::GetBe32(&phys[0]), uint32_t(image.XPelsPerMeter()));
    EXPECT_EQ(common::GetBe32(&phys[4]), uint32_t(image.YPelsPerMeter()));
    EXPECT_EQ(phys[8], 1) << "unit is the metre";
    // Three bytes for each of 2^bpp entries, so 48 at 4 bits and 768 at 8; gray and RGB files must
    // have no palette chunk.
    EXPECT_EQ(ChunkData(png, "PLTE").size(), c.colourType == 3 ? (3u << c.bpp) : 0u);

    Image decoded;
    ASSERT_TRUE(engine::codecs::DecodePng(png.data(), png.size(), decoded).ok());
    // Palette files keep their depth, while gray ones come back as 8 bits whatever depth was
    // stored.
    EXPECT_EQ(decoded.Bpp(), c.colourType == 3 ? c.bpp : c.colourType == 0 ? 8 : 24);
    if (c.colourType == 2) {
        EXPECT_TRUE(decoded.Palette().empty());
    }
    if (c.colourType == 3) {
        EXPECT_EQ(decoded.Palette(), image.Palette());
        EXPECT_EQ(TopDownIndices(decoded), TopDownIndices(image));
    }
    // Colours are compared rather than indices, because a 1-bit or 4-bit gray picture is decoded
    // at another depth than its source.
    EXPECT_EQ(TopDownRgb(decoded), TopDownRgb(image));

    ScratchDir dir;
    const std::string file = dir.File("picture.png");
    WriteBytes(file, png);
    for (const auto& reader : {DecodeWithPil(file, dir), DecodeWithImageMagick(file, dir)}) {
        if (reader) {
            EXPECT_EQ(reader->width, 31);
            EXPECT_EQ(reader->height, 17);
            EXPECT_EQ(reader->rgb, TopDownRgb(image));
        }
    }
    // The file holds whole pixels per metre, so 75 dpi, about 2952.76 per metre, cannot come back
    // exactly and is rounded.
    if (auto dpi = PilReport(file, "print(round(im.info['dpi'][0]), round(im.info['dpi'][1]))")) {
        EXPECT_EQ(*dpi, "200 75\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, PngWriter,
                         ::testing::Values(PngCase{1, false, 3, 1}, PngCase{4, false, 3, 4},
                                           PngCase{8, false, 3, 8}, PngCase{1, true, 0, 1},
                                           PngCase{4, true, 0, 4}, PngCase{8, true, 0, 8},
                                           PngCase{24, false, 2, 8}),
                         [](const auto& testInfo) {
                             // Depths 1, 4 and 8 occur both with a palette and as gray; the suffix
                             // keeps their test names apart.
                             return std::to_string(testInfo.param.bpp) +
                                    (testInfo.param.grayLevels ? "BitGray" : "Bit");
                         });

// Writes a PNG with libpng itself; sample s of pixel (x, y) is (x * 3 + y * 7 + s * 50) modulo
// the levels of the bit depth, alpha samples are opaque.
std::vector<uint8_t> WriteWithLibpng(int colourType, int bitDepth, bool interlaced) {
    constexpr int kWidth = 13;
    constexpr int kHeight = 9;
    FILE* stream = std::tmpfile();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, stream);
    png_set_IHDR(png, info, kWidth, kHeight, bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // The colour type is part of the loop condition, so other types leave the palette empty and no
    // palette chunk is set. At 2 bits there are four entries, the last being 190, 110, 15.
    for (int i = 0; i < (1 << bitDepth) && colourType == PNG_COLOR_TYPE_PALETTE; ++i) {
        palette.push_back(png_color{uint8_t(i * 60 + 10), uint8_t(200 - i * 30), uint8_t(i * 5)});
    }
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    }
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    const uint32_t levels = 1u << bitDepth;
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Gives 7 passes for Adam7 and 1 otherwise. libpng expects all the full-width rows again in
    // each pass and picks the pixels it needs, which is why the rows are built inside the pass
    // loop.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < kHeight; ++y) {
            // Must start at zero, since samples narrower than a byte are ORed into place.
            std::vector<uint8_t> row(rowBytes, 0);
            for (int x = 0; x < kWidth; ++x) {
                for (int s = 0; s < channels; ++s) {
                    const bool alpha =
                        (colourType & PNG_COLOR_MASK_ALPHA) != 0 && s == channels - 1;
                    // Full alpha leaves the expected colours the same whether a decoder drops
                    // alpha or blends with it.
                    const uint32_t v =
                        alpha ? levels - 1 : uint32_t(x * 3 + y * 7 + s * 50) % levels;
                    // Offset of the sample from the start of the row, in bits. With one 2-bit
                    // channel, x = 5 gives bit 10: byte 1, shifted left by 8 - 2 - 2 = 4, as the
                    // leftmost pixel sits in the highest bits.
                    const size_t bit =
                        (size_t(x) * size_t(channels) + size_t(s)) * size_t(bitDepth);
                    if (bitDepth == 16) {
                        // PNG stores 16-bit samples high byte first.
                        row[bit / 8] = uint8_t(v >> 8);
                        row[bit / 8 + 1] = uint8_t(v);
                    } else {
                        row[bit / 8] = uint8_t(row[bit / 8] | v << (8 - bitDepth - bit % 8));
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // The position after the last write is the file's length, so it has to be taken before
    // rewinding.
    std::vector<uint8_t> bytes(size_t(std::ftell(stream)));
    std::rewind(stream);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
    std::fclose(stream);
    return bytes;
}

struct ReadCase {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    // Depth after decoding: 2-bit palettes widen to 4 bits, 2-bit gray to 8, and 16-bit samples
    // shrink to 8 per channel with alpha gone.
    int expectedBpp;
};

class PngReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PngReader, ReadsOtherLayoutsIntoKitDepths) {
    const ReadCase c = GetParam();
    const auto png = WriteWithLibpng(c.colourType, c.bitDepth, c.interlaced);
    Image decoded;
    const Status status = engine::codecs::DecodePng(png.data(), png.size(), decoded);
    ASSERT_TRUE(status.ok()) << status.error();
    ASSERT_EQ(decoded.Width(), 13);
    ASSERT_EQ(decoded.Height(), 9);
    EXPECT_EQ(decoded.Bpp(), c.expectedBpp);
    const auto rgb = TopDownRgb(decoded);
    const uint32_t levels = 1u << c.bitDepth;
    // Gray and palette files have one sample that serves all three channels; alpha is not counted.
    const int colourSamples =
        c.colourType == PNG_COLOR_TYPE_RGB || c.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 3 : 1;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 13; ++x) {
            uint8_t want[3];
            for (int ch = 0; ch < 3; ++ch) {
                const int s = colourSamples == 1 ? 0 : ch;
                const uint32_t v = uint32_t(x * 3 + y * 7 + s * 50) % levels;
                // Here the sample is an index: v = 2 stands for 130, 140, 10.
                if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
                    const uint8_t entry[3] = {uint8_t(v * 60 + 10), uint8_t(200 - v * 30),
                                              uint8_t(v * 5)};
                    want[ch] = entry[ch];
                } else {
                    // Stretches the sample to 0..255, so the 2-bit levels become 0, 85, 170 and
                    // 255 and 8-bit ones stay as they are; of 16 bits the high byte is kept.
                    want[ch] = uint8_t(c.bitDepth == 16 ? v >> 8 : v * 255 / (levels - 1));
                }
            }
            const size_t at = (size_t(y) * 13 + size_t(x)) * 3;
            // Fatal, so a wrong layout reports its first bad pixel instead of up to 117 of them.
            ASSERT_TRUE(std::equal(want, want + 3, rgb.begin() + long(at)))
                << x << "," << y << ": " << int(rgb[at]) << " " << int(rgb[at + 1]) << " "
                << int(rgb[at + 2]) << " instead of " << int(want[0]) << " " << int(want[1]) << " "
                << int(want[2]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PngReader,
    ::testing::Values(ReadCase{"Palette2Interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, 4},
                      ReadCase{"Palette2", PNG_COLOR_TYPE_PALETTE, 2, false, 4},
                      ReadCase{"Gray2", PNG_COLOR_TYPE_GRAY, 2, false, 8},
                      ReadCase{"Gray16Alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 8},
                      ReadCase{"Rgba16Interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, 24},
                      ReadCase{"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 24}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace codectest
