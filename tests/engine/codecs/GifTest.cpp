/*
 * Checks the GIF encoder by its header bytes, by decoding its output with the project's own
 * decoder and by comparing with outside readers where they are installed. The decoder is also
 * tried on an animation made by PIL, so that it does not depend on files from its own encoder.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/codecs/Decoders.h"
#include "engine/codecs/Encoders.h"
#include "tests/engine/codecs/CodecTestSupport.h"

namespace codectest {
namespace {

// The parameter is the picture's depth in bits per pixel.
class GifWriter : public ::testing::TestWithParam<int> {};

TEST_P(GifWriter, WritesOneImageWithTheGlobalColourTable) {
    const int bpp = GetParam();
    // A width of 29 fills neither the last byte of a 1-bit row nor that of a 4-bit row, so
    // mistakes in packing the row's end show up.
    const Image image = MakePicture(29, 19, bpp);
    Status status;
    const auto gif = EncodeToBytes(engine::codecs::EncodeGif, image, &status);
    ASSERT_TRUE(status.ok()) << status.error();
    ASSERT_GT(gif.size(), 13u);
    EXPECT_EQ(std::memcmp(gif.data(), "GIF89a", 6), 0);
    EXPECT_EQ(gif[6] | gif[7] << 8, 29);
    EXPECT_EQ(gif[8] | gif[9] << 8, 19);
    EXPECT_TRUE((gif[10] & 0x80) != 0) << "no global colour table";
    // The low three bits hold the table's depth less one: a 4-bit picture stores 3, for 2^(3 + 1)
    // = 16 colours.
    EXPECT_EQ((gif[10] & 7) + 1, bpp) << "global colour table size";
    EXPECT_EQ(gif.back(), 0x3B) << "trailer";

    Image decoded;
    ASSERT_TRUE(engine::codecs::DecodeGif(gif.data(), gif.size(), decoded).ok());
    EXPECT_EQ(decoded.Bpp(), bpp);
    EXPECT_EQ(decoded.Palette(), image.Palette());
    EXPECT_EQ(TopDownIndices(decoded), TopDownIndices(image));

    ScratchDir dir;
    const std::string file = dir.File("picture.gif");
    WriteBytes(file, gif);
    // A reader that is not installed gives nullopt and is passed over; the checks above still
    // count.
    for (const auto& reader : {DecodeWithPil(file, dir), DecodeWithImageMagick(file, dir)}) {
        if (reader) {
            EXPECT_EQ(reader->width, 29);
            EXPECT_EQ(reader->height, 19);
            EXPECT_EQ(reader->rgb, TopDownRgb(image));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, GifWriter, ::testing::Values(1, 4, 8), [](const auto& testInfo) {
    return std::to_string(testInfo.param) + "Bit";
});

TEST(GifWriter, RefusesTrueColourWithAClearText) {
    Status status;
    const auto bytes = EncodeToBytes(engine::codecs::EncodeGif, MakePicture(5, 5, 24), &status);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.error().find("palette"), std::string::npos) << status.error();
    // EncodeToBytes returns what was written even on failure, so this shows that the refusal came
    // before the first byte.
    EXPECT_TRUE(bytes.empty());
}

TEST(GifReader, ReadsTheFirstFrameOfAnInterlacedAnimation) {
    const std::string python = FindPythonWithPil();
    if (python.empty()) {
        GTEST_SKIP() << "no Python with PIL to make the animation";
    }
    ScratchDir dir;
    const std::string file = dir.File("anim.gif");
    // Two frames of a 4-colour palette; the first one shows the index (x + 2y) % 4.
    const std::string program =
        "import sys\n"
        "from PIL import Image\n"
        "frames = []\n"
        "for shift in (0, 1):\n"
        "    im = Image.new('P', (13, 11))\n"
        "    im.putpalette([0,0,0, 255,0,0, 0,255,0, 0,0,255] + [9,9,9] * 252)\n"
        "    im.putdata([(x + 2 * y + shift) % 4 for y in range(11) for x in range(13)])\n"
        "    frames.append(im)\n"
        "frames[0].save(sys.argv[1], save_all=True, append_images=frames[1:], interlace=True)\n";
    ASSERT_EQ(RunTool({python, "-c", program, file}), 0);
    const auto bytes = ReadBytes(file);
    Image decoded;
    ASSERT_TRUE(engine::codecs::DecodeGif(bytes.data(), bytes.size(), decoded).ok());
    ASSERT_EQ(decoded.Width(), 13);
    ASSERT_EQ(decoded.Height(), 11);
    // Colours are compared rather than indices, so the check holds even if PIL reorders or trims
    // the palette when saving.
    const auto rgb = TopDownRgb(decoded);
    const uint8_t colours[4][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 13; ++x) {
            // The second frame's index is one higher, modulo 4, at every pixel, so decoding it
            // instead fails at once: at 0,0 it has red where the first frame has black.
            const uint8_t* want = colours[(x + 2 * y) % 4];
            const size_t at = (size_t(y) * 13 + size_t(x)) * 3;
            ASSERT_TRUE(std::equal(want, want + 3, rgb.begin() + long(at))) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace codectest
