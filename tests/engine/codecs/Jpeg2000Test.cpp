/*
 * Encodes pictures as JP2 files and bare JPEG 2000 code streams, then decodes them with OpenJPEG
 * itself and compares size, component count and pixels. Encoded bytes go through a scratch file,
 * because the decoding helper reads from a path. The JPEG quality setting acts as a rate in
 * percent of the raw size: 100 and above must be lossless, lower values must keep to a size
 * budget. Noise is added where the rate matters, as a smooth picture could fit the budget without
 * any loss. Checks with outside tools run only where those are found.
 */
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cmath>

#include "common/ByteOrder.h"
#include "engine/codecs/Encoders.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

// Always three bytes per pixel in rgb, even for one component, so it compares directly with
// TopDownRgb; components keeps the number actually stored.
struct Decoded {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> rgb;
};

// Reads a file back with OpenJPEG's own decoder.
std::optional<Decoded> DecodeWithOpenJpeg(const std::string& file, OPJ_CODEC_FORMAT format) {
    // The second argument opens the file for reading.
    opj_stream_t* stream = opj_stream_create_default_file_stream(file.c_str(), OPJ_TRUE);
    opj_codec_t* codec = opj_create_decompress(format);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t* image = nullptr;
    // The order is the one OpenJPEG requires: set up, read the header, decode, finish. The first
    // failure stops the chain, so a null stream or codec never reaches a later call.
    const bool ok = stream != nullptr && codec != nullptr &&
                    opj_setup_decoder(codec, &parameters) &&
                    opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
                    opj_end_decompress(codec, stream);
    // Stays empty on failure, while the clean-up below runs in both cases.
    std::optional<Decoded> result;
    if (ok) {
        Decoded d;
        // A JPEG 2000 picture is placed on a reference grid and may start away from zero, so its
        // size is the difference of the corners.
        d.width = int(image->x1 - image->x0);
        d.height = int(image->y1 - image->y0);
        d.components = int(image->numcomps);
        const size_t count = size_t(d.width) * size_t(d.height);
        for (size_t i = 0; i < count; ++i) {
            for (int c = 0; c < 3; ++c) {
                // A grey sample is repeated for red, green and blue.
                const int component = d.components == 1 ? 0 : c;
                // OpenJPEG keeps samples as 32-bit integers; the cast expects 8-bit unsigned
                // components.
                d.rgb.push_back(static_cast<uint8_t>(image->comps[component].data[i]));
            }
        }
        result = d;
    }
    // These are independent checks because an early failure can leave some of the three pointers
    // null and others in need of freeing.
    if (image != nullptr) {
        opj_image_destroy(image);
    }
    if (codec != nullptr) {
        opj_destroy_codec(codec);
    }
    if (stream != nullptr) {
        opj_stream_destroy(stream);
    }
    return result;
}

// The enumerated colour space of a JP2 file's colr box; 0 when there is none.
uint32_t Jp2ColourSpace(const std::vector<uint8_t>& jp2) {
    const uint8_t colr[] = {'c', 'o', 'l', 'r'};
    const auto at = std::search(jp2.begin(), jp2.end(), colr, colr + 4);
    // Counted from the box type: four bytes of name, then method, precedence and approximation,
    // then a four-byte colour space at offset 7, which makes 11 bytes. Only method 1 carries an
    // enumerated value; other methods give 0.
    if (at == jp2.end() || jp2.end() - at < 11 || at[4] != 1) {
        return 0;
    }
    return common::GetBe32(&at[7]);
}

// A picture with noise in it, so that a size bound really constrains the coder.
Image NoisyPicture(int width, int height, int bpp, bool grayLevels) {
    Image image = MakePicture(width, height, bpp, grayLevels);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.Row(y);
        // Bytes of real pixels in a row, leaving any padding alone. Depths other than 24 are taken
        // as one byte per pixel, which fits the 8-bit pictures used here.
        const size_t bytes = bpp == 24 ? size_t(width) * 3 : size_t(width);
        for (size_t i = 0; i < bytes; ++i) {
            seed = seed * 1103515245 + 12345;
            // Only the low five bits change, so a byte moves by at most 31: 200 with noise 31
            // becomes 215. In an 8-bit picture it is the palette index that moves.
            row[i] = static_cast<uint8_t>(row[i] ^ ((seed >> 16) & 0x1F));
        }
    }
    return image;
}

// Signal-to-noise ratio in decibels for a peak of 255. If every byte is off by one, the mean is 1
// and the result about 48.1. Equal input would divide by zero, so it returns 99; empty input does
// the same. Only the common length is compared, so sizes have to be checked separately.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double squared = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        squared += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    }
    const double mean = squared / double(std::max<size_t>(a.size(), 1));
    return mean == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mean);
}

struct LosslessCase {
    bool jp2;
    bool gray;
    uint8_t quality;
};

class Jpeg2000Lossless : public ::testing::TestWithParam<LosslessCase> {};

// Checks the container first, then the pixels, with OpenJPEG's library and, if installed, its
// command-line tool.
TEST_P(Jpeg2000Lossless, RateOfOneOrMoreKeepsEveryPixel) {
    const LosslessCase c = GetParam();
    Image image = NoisyPicture(45, 27, c.gray ? 8 : 24, c.gray);
    image.SetJpegQuality(c.quality);
    Status status;
    const auto bytes = EncodeToBytes(c.jp2 ? engine::codecs::EncodeJp2 : engine::codecs::EncodeJpc,
                                     image, &status);
    ASSERT_TRUE(status.ok()) << status.error();
    if (c.jp2) {
        // 16 and 17 are the enumerated values for sRGB and greyscale in the colr box.
        EXPECT_EQ(Jp2ColourSpace(bytes), c.gray ? 17u : 16u) << "greyscale / sRGB";
    } else {
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[0] << 8 | bytes[1], 0xFF4F) << "code stream starts with SOC";
        EXPECT_EQ(bytes[2] << 8 | bytes[3], 0xFF51) << "then SIZ";
    }

    ScratchDir dir;
    const std::string file = dir.File(c.jp2 ? "picture.jp2" : "picture.j2k");
    WriteBytes(file, bytes);
    const auto decoded = DecodeWithOpenJpeg(file, c.jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 45);
    EXPECT_EQ(decoded->height, 27);
    EXPECT_EQ(decoded->components, c.gray ? 1 : 3);
    EXPECT_EQ(decoded->rgb, TopDownRgb(image));

    const std::string tool = FindTool("opj_decompress");
    if (!tool.empty()) {
        // The extension tells the tool which kind of file to write: PGM for one component, PPM for
        // three.
        const std::string out = dir.File(c.gray ? "tool.pgm" : "tool.ppm");
        ASSERT_EQ(RunTool({tool, "-i", file, "-o", out}), 0);
        const auto pnm = ReadPnm(out);
        ASSERT_TRUE(pnm.has_value());
        EXPECT_EQ(pnm->rgb, TopDownRgb(image));
    }
}

// The 200 row shows that a rate above one is treated as lossless too, not as an error.
INSTANTIATE_TEST_SUITE_P(Files, Jpeg2000Lossless,
                         ::testing::Values(LosslessCase{true, false, 100},
                                           LosslessCase{true, true, 100},
                                           LosslessCase{false, false, 100},
                                           LosslessCase{false, true, 200}),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param.jp2 ? "Jp2" : "Jpc") +
                                    (testInfo.param.gray ? "Gray" : "Colour") +
                                    std::to_string(testInfo.param.quality);
                         });

// Measures the bare code stream, since the boxes of a JP2 file would add bytes that the rate does
// not cover.
TEST(Jpeg2000Lossy, CodeStreamStaysWithinTheRate) {
    Image image = NoisyPicture(160, 120, 24, false);
    // 57600 bytes, so quality 75 allows 43200, quality 50 allows 28800 and quality 10 allows 5760.
    const double raw = 160.0 * 120 * 3;
    ScratchDir dir;
    for (const uint8_t quality : {75, 50, 10}) {
        image.SetJpegQuality(quality);
        Status status;
        const auto jpc = EncodeToBytes(engine::codecs::EncodeJpc, image, &status);
        ASSERT_TRUE(status.ok()) << status.error();
        EXPECT_LE(double(jpc.size()), raw * quality / 100.0) << "quality " << int(quality);
        // A lower bound as well, so an encoder that ignores the rate and always compresses hard
        // fails: at quality 50 the file needs at least 23040 bytes.
        EXPECT_GE(double(jpc.size()), raw * quality / 100.0 * 0.8) << "quality " << int(quality);

        const std::string file = dir.File("lossy.j2k");
        WriteBytes(file, jpc);
        const auto decoded = DecodeWithOpenJpeg(file, OPJ_CODEC_J2K);
        ASSERT_TRUE(decoded.has_value());
        // 30 dB for qualities 75 and 50, and 20 dB for 10, where most of the noise has to be given
        // up.
        EXPECT_GT(Psnr(decoded->rgb, TopDownRgb(image)), quality >= 50 ? 30.0 : 20.0)
            << "quality " << int(quality);
    }
}

// Budgets that cannot be met: one pixel at quality 90 allows 2.7 bytes, and quality 0 allows none.
// The encoder must still write a readable file instead of failing.
TEST(Jpeg2000Writer, TinyPicturesAndQualityZeroStillMakeFiles) {
    ScratchDir dir;
    for (const auto& [width, height, quality] : {std::tuple{1, 1, 90}, std::tuple{3, 2, 50},
                                                 std::tuple{2, 70, 100}, std::tuple{40, 30, 0}}) {
        Image image = MakePicture(width, height, 24);
        image.SetJpegQuality(static_cast<uint8_t>(quality));
        Status status;
        const auto jp2 = EncodeToBytes(engine::codecs::EncodeJp2, image, &status);
        ASSERT_TRUE(status.ok()) << width << "x" << height << ": " << status.error();
        const std::string file = dir.File("tiny.jp2");
        WriteBytes(file, jp2);
        const auto decoded = DecodeWithOpenJpeg(file, OPJ_CODEC_JP2);
        ASSERT_TRUE(decoded.has_value()) << width << "x" << height;
        EXPECT_EQ(decoded->width, width);
        EXPECT_EQ(decoded->height, height);
        // Just the 2x70 picture is lossless; the others are checked for size alone.
        if (quality == 100) {
            EXPECT_EQ(decoded->rgb, TopDownRgb(image));
        }
    }
}

// The 4-bit indices must be turned into colours before coding, so the file has to declare sRGB and
// hold three components. At quality 100 the colours come back exactly.
TEST(Jpeg2000Writer, ColourPalettesBecomeThreeComponents) {
    Image image = MakePicture(17, 9, 4);
    image.SetJpegQuality(100);
    Status status;
    const auto jp2 = EncodeToBytes(engine::codecs::EncodeJp2, image, &status);
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(Jp2ColourSpace(jp2), 16u);
    ScratchDir dir;
    const std::string file = dir.File("palette.jp2");
    WriteBytes(file, jp2);
    const auto decoded = DecodeWithOpenJpeg(file, OPJ_CODEC_JP2);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->components, 3);
    EXPECT_EQ(decoded->rgb, TopDownRgb(image));
    if (auto pil = DecodeWithPil(file, dir)) {
        EXPECT_EQ(pil->rgb, TopDownRgb(image));
    }
}

}  // namespace
}  // namespace codectest
