/*
 * Tests the bitmap reader and writer against files assembled byte by byte. A test calls Start()
 * for the headers, appends a palette or masks, calls MarkPixels(), appends the pixel data and
 * usually ends with Finish(); the pixel offset comes from the length at the moment of marking, so
 * this order matters. Valid files are decoded and compared with stored values written out by hand.
 * Malformed, truncated and randomly changed files must either fail and leave the target picture as
 * it was or, for random changes, give a consistent picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "common/ByteOrder.h"
#include "engine/kit/Bmp.h"
#include "tests/engine/kit/KitTestPictures.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TestDocuments.h"

namespace {

using engine::kit::DecodeBmp;
using engine::kit::Image;
using kittest::Rgb;

// Builds bitmap files byte by byte, so each test states exactly what the file holds.
class BmpBytes {
public:
    void U8(uint32_t v) { bytes.push_back(uint8_t(v)); }
    void U16(uint32_t v) { common::AppendLe16(bytes, v); }
    void U32(uint32_t v) { common::AppendLe32(bytes, v); }
    void Raw(std::initializer_list<uint8_t> list) { bytes.insert(bytes.end(), list); }
    // Overwrites four bytes in place and never grows the file. A bad offset is reported as a test
    // failure instead of writing outside the vector.
    void PatchU32(size_t at, uint32_t v) {
        if (at + 4 > bytes.size()) {
            ADD_FAILURE() << "patch past the end of the file";
            return;
        }
        common::PutLe32(bytes.data() + at, v);
    }
    std::vector<uint8_t> bytes;
};

// The defaults describe a plain 24-bit file without compression. A colour count of 0 stands for
// the full table of the depth, and a negative height for rows stored from the top. 3780 pixels per
// metre is about 96 dpi.
struct InfoFields {
    int32_t width = 0;
    int32_t height = 0;
    int bpp = 24;
    uint32_t compression = 0;
    uint32_t colours = 0;
    uint32_t important = 0;
    int32_t ppm = 3780;
};

// File header and 40-byte info header; the pixel offset is patched by Finish().
BmpBytes Start(const InfoFields& f) {
    // Later patches rely on the offsets this order gives: file size at 2, pixel offset at 10,
    // header size at 14, width at 18, height at 22, depth at 28, compression at 30, colour count
    // at 46 and important colours at 50. The headers end at byte 54.
    BmpBytes b;
    b.Raw({'B', 'M'});
    b.U32(0);
    b.U32(0);
    b.U32(0);  // pixel offset, patched later
    b.U32(40);
    b.U32(uint32_t(f.width));
    // The cast keeps the two's complement bits, so a height of -2 is written as 0xFFFFFFFE.
    b.U32(uint32_t(f.height));
    b.U16(1);
    b.U16(uint32_t(f.bpp));
    b.U32(f.compression);
    b.U32(0);
    b.U32(uint32_t(f.ppm));
    b.U32(uint32_t(f.ppm));
    b.U32(f.colours);
    b.U32(f.important);
    return b;
}

void MarkPixels(BmpBytes& b) {
    // Stores the current length as the pixel offset, so palette and masks must already be appended
    // and pixel data must not. With four palette entries the offset is 54 + 16 = 70.
    b.PatchU32(10, uint32_t(b.bytes.size()));
}

void Finish(BmpBytes& b) {
    // Stores the total length at byte 2, so it comes after the last pixel byte.
    b.PatchU32(2, uint32_t(b.bytes.size()));
}

void Palette(BmpBytes& b, std::initializer_list<Rgb> colours) {
    for (Rgb c : colours) {
        b.U32(c);  // blue, green, red, 0 in file order
    }
}

Image Decoded(const BmpBytes& b) {
    Image image;
    const engine::kit::Status s = DecodeBmp(b.bytes.data(), b.bytes.size(), image);
    // A failed decode is recorded but does not stop the test; the caller then gets the picture as
    // DecodeBmp left it.
    EXPECT_TRUE(s) << s.error();
    return image;
}

TEST(Bmp, RoundTripsEveryDepthWithPaletteAndResolution) {
    for (int bpp : {1, 4, 8, 24}) {
        SCOPED_TRACE(bpp);
        Image source = kittest::Numbered(7, 3, bpp);
        source.SetResolution(300, 150);
        testsupport::ScratchDir scratch;
        const std::string path = scratch.File("kit.bmp");
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const engine::kit::Status written = engine::kit::EncodeBmp(source, f);
        // Closing flushes the buffered bytes; the two readers below open the file by its path and
        // could otherwise see it cut short.
        std::fclose(f);
        ASSERT_TRUE(written) << written.error();

        // An independent reader sees the promised header fields and pixels.
        testsupport::BmpImage read;
        std::string error;
        ASSERT_TRUE(testsupport::ReadBmp(path, &read, &error)) << error;
        // 2^bpp entries of four bytes each: 8, 64 and 1024 bytes for 1, 4 and 8 bits, and no table
        // for 24.
        const size_t paletteBytes = bpp == 24 ? 0 : (size_t{4} << bpp);
        EXPECT_EQ(read.headerSize, 40u);
        EXPECT_EQ(read.bpp, bpp);
        EXPECT_FALSE(read.topDown);
        EXPECT_EQ(read.dataOffset, 54 + paletteBytes);
        EXPECT_EQ(read.fileSize, 54 + paletteBytes + source.BitsSize());
        // 300 dpi / 0.0254 is 11811.02 and 150 dpi / 0.0254 is 5905.51. The second shows that the
        // writer rounds, as cutting off would give 5905.
        EXPECT_EQ(read.xPelsPerMeter, 11811);
        EXPECT_EQ(read.yPelsPerMeter, 5906);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 7; ++x) {
                EXPECT_EQ(read.Pixel(x, y), kittest::TopDown(source, x, y)) << x << "," << y;
            }
        }

        const std::vector<uint8_t> bytes = testsupport::ReadBytes(path);
        Image back;
        ASSERT_TRUE(DecodeBmp(bytes.data(), bytes.size(), back));
        EXPECT_EQ(back.Bpp(), bpp);
        EXPECT_EQ(back.Palette(), source.Palette());
        EXPECT_EQ(kittest::StoredValues(back), kittest::StoredValues(source));
        // 11811 pixels per metre is 299.9994 dpi, so the reader has to round as well or the value
        // would come back as 299.
        EXPECT_EQ(back.XDpi(), 300);
        EXPECT_EQ(back.YDpi(), 150);
    }
}

TEST(Bmp, EncodeRefusesAnEmptyPicture) {
    testsupport::ScratchDir scratch;
    const std::string path = scratch.File("empty.bmp");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(engine::kit::EncodeBmp(Image{}, f));
    std::fclose(f);
    // A valid picture with a null stream, so that the refusal can come from the stream alone.
    EXPECT_FALSE(engine::kit::EncodeBmp(kittest::Make(1, 1, 24), nullptr));
}

// A pair with a nonzero first byte repeats the second byte that many times; a zero first byte
// introduces an absolute run, a line end, a move or the end marker. The expected values start with
// the bottom row. Pixels jumped over by the move, all of row 1 and the first two of row 2, must
// read as 0.
TEST(Bmp, DecodesRle8WithRunsAbsoluteRunsDeltaAndLineEnds) {
    BmpBytes b = Start({.width = 5, .height = 3, .bpp = 8, .compression = 1, .colours = 4});
    Palette(b, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
    MarkPixels(b);
    b.Raw({2, 1, 0, 3, 2, 3, 1, 0});  // row 0: 1 1, then absolute 2 3 1 (+pad)
    b.Raw({0, 0});                    // end of line
    b.Raw({0, 2, 2, 1});              // move right 2, up 1: row 2, x 2
    b.Raw({3, 3});                    // row 2: x 2..4 = 3
    b.Raw({0, 1});                    // end of bitmap
    Finish(b);
    const Image image = Decoded(b);
    ASSERT_EQ(image.Bpp(), 8);
    EXPECT_EQ(kittest::StoredValues(image),
              (std::vector<uint32_t>{1, 1, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 3, 3, 3}));
    EXPECT_EQ(kittest::ToRgb(image.Palette()[1]), 0xFF0000u);
    EXPECT_EQ(kittest::ToRgb(image.Palette()[4]), 0u);  // entries past the file's table
}

TEST(Bmp, DecodesRle4AlternatingNibbles) {
    BmpBytes b = Start({.width = 5, .height = 2, .bpp = 4, .compression = 2});
    for (int i = 0; i < 16; ++i) {
        // Sixteen evenly spaced grays from 0x000000 to 0xFFFFFF. The header's colour count is 0,
        // so the decoder has to expect all 16 entries before the pixels.
        b.U32(uint32_t(i * 0x111111));
    }
    MarkPixels(b);
    // A run takes the high nibble first and then alternates, and an odd count stops after a high
    // nibble. The 0, 0 pair ends the row.
    b.Raw({5, 0x12, 0, 0});              // row 0: 1 2 1 2 1
    // Three nibbles fill a byte and a half. The low nibble of 0xC0 is ignored, and as two bytes
    // are already an even number, no further padding follows before the next run.
    b.Raw({0, 3, 0xAB, 0xC0, 2, 0xEF});  // row 1: absolute A B C (+pad), then run E F
    b.Raw({0, 1});
    Finish(b);
    const Image image = Decoded(b);
    ASSERT_EQ(image.Bpp(), 4);
    EXPECT_EQ(kittest::StoredValues(image),
              (std::vector<uint32_t>{1, 2, 1, 2, 1, 0xA, 0xB, 0xC, 0xE, 0xF}));
}

TEST(Bmp, DecodesTrueColourLayouts) {
    // 32 bits, plain: blue, green, red, unused; bottom-up.
    BmpBytes plain = Start({.width = 2, .height = 2, .bpp = 32});
    MarkPixels(plain);
    // The bytes 1, 2, 3 become 0x030201. The fourth byte, 99, must vanish, as the result has 24
    // bits per pixel.
    plain.Raw({1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 9, 99, 10, 11, 12, 99});
    Finish(plain);
    Image image = Decoded(plain);
    ASSERT_EQ(image.Bpp(), 24);
    EXPECT_EQ(kittest::StoredValues(image),
              (std::vector<uint32_t>{0x030201, 0x060504, 0x090807, 0x0C0B0A}));

    // 32 bits with bit fields (red in the low byte), top-down.
    BmpBytes fields = Start({.width = 2, .height = -2, .bpp = 32, .compression = 3});
    // The three masks, in the order red, green, blue, sit between the header and the pixels, so
    // MarkPixels() has to follow them and gives offset 66.
    fields.U32(0x000000FF);
    fields.U32(0x0000FF00);
    fields.U32(0x00FF0000);
    MarkPixels(fields);
    fields.Raw({0x11, 0x22, 0x33, 0, 0x44, 0x55, 0x66, 0});  // top row
    fields.Raw({0x77, 0x88, 0x99, 0, 0xAA, 0xBB, 0xCC, 0});  // bottom row
    Finish(fields);
    image = Decoded(fields);
    EXPECT_EQ(kittest::TopDown(image, 0, 0), 0x112233u);
    EXPECT_EQ(kittest::TopDown(image, 1, 1), 0xAABBCCu);
    // GetRgb() counts rows from the bottom, TopDown() from the top. Row 0 here is therefore the
    // second row of the file.
    EXPECT_EQ(kittest::GetRgb(image, 0, 0), 0x778899u);

    // 24 bits, top-down, odd width: rows padded to 4 bytes.
    BmpBytes top = Start({.width = 1, .height = -2, .bpp = 24});
    MarkPixels(top);
    top.Raw({0x01, 0x02, 0x03, 0, 0x04, 0x05, 0x06, 0});
    Finish(top);
    image = Decoded(top);
    EXPECT_EQ(kittest::TopDown(image, 0, 0), 0x030201u);
    EXPECT_EQ(kittest::TopDown(image, 0, 1), 0x060504u);

    // 16 bits, 5-6-5 bit fields: full channels read as 255.
    BmpBytes wide = Start({.width = 2, .height = 1, .bpp = 16, .compression = 3});
    wide.U32(0xF800);
    wide.U32(0x07E0);
    wide.U32(0x001F);
    MarkPixels(wide);
    // In little-endian order these are 0xF81F, with red and blue at 31, and 0x07E0, with green at
    // 63. Merely shifting 31 up by three bits would give 248 instead of 255.
    wide.Raw({0x1F, 0xF8, 0xE0, 0x07});
    Finish(wide);
    image = Decoded(wide);
    EXPECT_EQ(kittest::GetRgb(image, 0, 0), 0xFF00FFu);
    EXPECT_EQ(kittest::GetRgb(image, 1, 0), 0x00FF00u);
}

TEST(Bmp, DecodesOs2CoreHeaderWithThreeBytePalette) {
    BmpBytes b;
    b.Raw({'B', 'M'});
    b.U32(0);
    b.U32(0);
    b.U32(0);
    // The 12-byte header has 16-bit fields: width 3, height 1, one plane, 1 bit per pixel. Two
    // palette entries of three bytes follow, so the pixels start at 14 + 12 + 6 = 32.
    b.U32(12);
    b.U16(3);
    b.U16(1);
    b.U16(1);
    b.U16(1);
    b.Raw({0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00});  // red, blue
    MarkPixels(b);
    b.Raw({0xBF, 0, 0, 0});  // pixels 1 0 1, then stray bits past the row's end
    Finish(b);
    const Image image = Decoded(b);
    ASSERT_EQ(image.Bpp(), 1);
    // 0xBF is 10111111. The first three bits are pixels, and the decoder has to clear the other
    // five, which leaves 10100000.
    EXPECT_EQ(image.Row(0)[0], 0xA0);
    EXPECT_EQ(kittest::TopDown(image, 0, 0), 0x0000FFu);
    EXPECT_EQ(kittest::TopDown(image, 1, 0), 0xFF0000u);
    EXPECT_EQ(kittest::TopDown(image, 2, 0), 0x0000FFu);
}

// A valid 4 x 2 24-bit file without row padding, the base of the malformed cases.
BmpBytes Plain24() {
    // Two rows of 4 x 3 = 12 bytes need no padding, so the file has 54 + 24 = 78 bytes and each of
    // them is needed. Dropping just the last one already makes it invalid.
    BmpBytes b = Start({.width = 4, .height = 2, .bpp = 24});
    MarkPixels(b);
    for (int i = 0; i < 24; ++i) {
        b.U8(uint32_t(i));
    }
    Finish(b);
    return b;
}

BmpBytes Rle8(std::initializer_list<uint8_t> data, int width = 4, int height = 2) {
    BmpBytes b = Start({.width = width, .height = height, .bpp = 8, .compression = 1});
    // 1024 zero bytes are a full table of 256 black entries, which a colour count of 0 calls for.
    // The run-length data then starts at byte 1078.
    b.bytes.resize(b.bytes.size() + 1024);
    MarkPixels(b);
    b.Raw(data);
    Finish(b);
    return b;
}

// Works on a copy, so one base file serves many cases and calls can be nested to change two
// fields.
BmpBytes Patched(BmpBytes b, size_t at, uint32_t value) {
    b.PatchU32(at, value);
    return b;
}

TEST(Bmp, MalformedFilesFailAndLeaveTheTargetUntouched) {
    const BmpBytes plain = Plain24();
    // Announces 200 colours but holds one. Its single pixel row is complete, so the colour table
    // is what has to be refused.
    BmpBytes shortPalette = Start({.width = 2, .height = 1, .bpp = 8, .colours = 200});
    Palette(shortPalette, {0x112233});
    MarkPixels(shortPalette);
    shortPalette.U32(0);
    BmpBytes holeyMask = Start({.width = 1, .height = 1, .bpp = 32, .compression = 3});
    // The red mask has its bits in two separate groups and cannot be read as one channel value.
    holeyMask.U32(0x00FF00FF);
    holeyMask.U32(0x0000FF00);
    holeyMask.U32(0xFF000000);
    MarkPixels(holeyMask);
    holeyMask.U32(0);

    // A patch always covers four bytes. At 28 it therefore sets the depth to 7 and also rewrites
    // the low half of the compression field with 0, which it held before. The most negative height
    // is a case of its own because a 32-bit integer has no positive counterpart for it. The
    // run-length cases use a 4 x 2 picture: a run of 5 passes the row end by one pixel, and a move
    // up by 3 leaves the two rows.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"file header only", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}},
        {"wrong signature", Patched(plain, 0, 0x00004D41).bytes},
        {"info header size 0", Patched(plain, 14, 0).bytes},
        {"info header size past the end", Patched(plain, 14, 4000).bytes},
        {"width 0", Patched(plain, 18, 0).bytes},
        {"negative width", Patched(plain, 18, uint32_t(-4)).bytes},
        {"height 0", Patched(plain, 22, 0).bytes},
        {"most negative height", Patched(plain, 22, 0x80000000u).bytes},
        {"7 bits per pixel", Patched(plain, 28, 0x00000007).bytes},
        {"unknown compression", Patched(plain, 30, 5).bytes},
        {"RLE8 on 24 bits", Patched(plain, 30, 1).bytes},
        {"huge size", Patched(Patched(plain, 18, 30000), 22, 30000).bytes},
        {"pixel offset past the end", Patched(plain, 10, 5000).bytes},
        {"pixel offset inside the header", Patched(plain, 10, 20).bytes},
        {"pixels cut short", std::vector<uint8_t>(plain.bytes.begin(), plain.bytes.end() - 1)},
        {"colour table cut short", shortPalette.bytes},
        {"bit field mask with holes", holeyMask.bytes},
        {"bit field masks missing",
         std::vector<uint8_t>(holeyMask.bytes.begin(), holeyMask.bytes.begin() + 60)},
        {"RLE without end marker", Rle8({4, 1}).bytes},
        {"RLE run past the row end", Rle8({5, 1, 0, 1}).bytes},
        {"RLE absolute run past the row end", Rle8({0, 5, 1, 2, 3, 4, 5, 0, 0, 1}).bytes},
        {"RLE absolute run cut short", Rle8({0, 4, 1, 2}).bytes},
        {"RLE move past the top", Rle8({0, 2, 0, 3, 0, 1}).bytes},
        {"RLE move past the right edge", Rle8({0, 2, 5, 0, 0, 1}).bytes},
        {"RLE move cut short", Rle8({0, 2, 1}).bytes},
        {"RLE top-down", Patched(Rle8({0, 1}), 22, uint32_t(-2)).bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Size, depth and resolution differ from those in the files, so a decoder that writes to
        // the target before it has checked everything is noticed.
        Image target = kittest::Numbered(3, 2, 8);
        target.SetResolution(123, 45);
        const std::vector<uint32_t> before = kittest::StoredValues(target);
        const engine::kit::Status s = DecodeBmp(c.bytes.data(), c.bytes.size(), target);
        EXPECT_FALSE(s);
        EXPECT_FALSE(s.error().empty());
        EXPECT_EQ(target.Width(), 3);
        EXPECT_EQ(target.Bpp(), 8);
        EXPECT_EQ(kittest::StoredValues(target), before);
        EXPECT_EQ(target.XDpi(), 123);
    }
}

TEST(Bmp, EveryTruncationOfAValidFileFailsCleanly) {
    for (const BmpBytes& file : {Plain24(), Rle8({4, 1, 0, 0, 2, 1, 2, 2, 0, 1})}) {
        Image whole;
        // The uncut file has to decode, otherwise the failures below would prove nothing about
        // truncation.
        ASSERT_TRUE(DecodeBmp(file.bytes.data(), file.bytes.size(), whole));
        for (size_t size = 0; size < file.bytes.size(); ++size) {
            // A copy of exactly `size` bytes, so that reading past it is caught.
            const std::vector<uint8_t> cut(file.bytes.begin(), file.bytes.begin() + long(size));
            Image target;
            // At size 0 the vector's data() may be null, so the decoder has to look at the length
            // before reading the signature.
            EXPECT_FALSE(DecodeBmp(cut.data(), cut.size(), target)) << size;
            EXPECT_FALSE(target.IsValid());
        }
    }
}

TEST(Bmp, CorruptedBytesNeverBreakTheDecoder) {
    // Random byte changes to valid files: each decode either fails with the target untouched
    // or yields a consistent picture (the sanitizer build watches every read and write).
    BmpBytes rle4 = Start({.width = 5, .height = 2, .bpp = 4, .compression = 2});
    // 64 zero bytes are the 16 palette entries that a 4-bit file with colour count 0 needs.
    rle4.bytes.resize(rle4.bytes.size() + 64);
    MarkPixels(rle4);
    rle4.Raw({5, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 2, 0xEF, 0, 1});
    Finish(rle4);
    const std::vector<BmpBytes> seeds = {Plain24(), Rle8({4, 1, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1}),
                                         rle4};
    // A fixed seed gives the same changes in each run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const BmpBytes& seed : seeds) {
        for (int round = 0; round < 250; ++round) {
            std::vector<uint8_t> bytes = seed.bytes;
            const int changes = 1 + int(random() % 4);
            for (int k = 0; k < changes; ++k) {
                // Mostly the headers, sometimes anywhere.
                const size_t span = (random() % 4 == 0) ? bytes.size() : 64;
                // One change in four may land anywhere, the rest in the first 64 bytes. The
                // minimum keeps the index valid if a seed shorter than 64 bytes is added.
                bytes[random() % std::min(span, bytes.size())] = uint8_t(random());
            }
            Image target = kittest::Numbered(2, 2, 24);
            const std::vector<uint32_t> before = kittest::StoredValues(target);
            if (DecodeBmp(bytes.data(), bytes.size(), target)) {
                ASSERT_TRUE(target.IsValid());
                // Guards later readers, which step through the buffer by Stride() for Height()
                // rows.
                ASSERT_GE(target.BitsSize(), target.Stride() * size_t(target.Height()));
            } else {
                ASSERT_EQ(kittest::StoredValues(target), before);
            }
        }
    }
}

TEST(Bmp, ImportantColourCountIsKeptWhenItFitsThePalette) {
    BmpBytes b = Start({.width = 1, .height = 1, .bpp = 4, .colours = 16, .important = 16});
    b.bytes.resize(b.bytes.size() + 64);
    MarkPixels(b);
    b.U32(0);
    Finish(b);
    EXPECT_EQ(Decoded(b).ImportantColours(), 16u);
    // Byte 50 holds the important colour count. 300 exceeds the 16 entries of a 4-bit palette, so
    // the file still decodes but the count falls back to 0.
    b.PatchU32(50, 300);
    EXPECT_EQ(Decoded(b).ImportantColours(), 0u);
}

}  // namespace
