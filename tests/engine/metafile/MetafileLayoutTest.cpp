// The records of the written EMF and WMF files, field by field.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/kit/Image.h"
#include "engine/metafile/ReferenceDevice.h"
#include "tests/engine/metafile/MetafileRecords.h"
#include "tests/engine/metafile/MetafileTestRun.h"

namespace writertest {
namespace {

// The raster operation that copies source pixels unchanged; both formats must carry it in their
// bitmap record.
constexpr uint32_t kSrcCopy = 0x00CC0020;

// The stored bytes of the test picture, rows and padding as Image holds them. They are compared
// directly with the bits in the files, so the writers must neither reorder nor repack the rows.
std::vector<uint8_t> PictureBits(int width, int height) {
    const engine::kit::Image picture = QuadrantPicture(width, height);
    return std::vector<uint8_t>(picture.Bits(), picture.Bits() + picture.BitsSize());
}

TEST(FrameRectTest, FollowsTheReferenceDeviceArithmetic) {
    struct Case {
        engine::metafile::ReferenceDevice device;
        int width, height;
        int32_t right, bottom;
    } cases[] = {
        {{1280, 960, 320, 240}, 800, 600, 20000, 15000},
        {{1366, 768, 361, 203}, 1000, 768, 26427, 20300},  // 26427.53 truncated
        {{1920, 1080, 508, 286}, 1920, 1080, 50800, 28600},
        {{1920, 1080, 508, 286}, 1, 1, 26, 26},               // 26.46 and 26.48 truncated
        {{1920, 1080, 508, 286}, 5000000, 1, 132291666, 26},  // the product needs 64 bits
    };
    for (const Case& c : cases) {
        const engine::metafile::MetafileRect frame =
            engine::metafile::FrameRect(c.width, c.height, c.device);
        EXPECT_EQ(frame, (engine::metafile::MetafileRect{0, 0, c.right, c.bottom}))
            << c.width << " x " << c.height << " on " << c.device.widthPixels;
    }
}

TEST(FrameRectTest, ReferenceDeviceIsSettableAndRefusesEmptySizes) {
    // The device is a setting shared by the whole program. It is saved here and put back at the
    // end, because the EMF header test expects the default of 1920 x 1080 pixels.
    const engine::metafile::ReferenceDevice original = engine::metafile::MetafileReferenceDevice();
    EXPECT_EQ(original.widthPixels, 1920);
    EXPECT_EQ(original.heightPixels, 1080);
    EXPECT_EQ(original.widthMillimetres, 508);
    EXPECT_EQ(original.heightMillimetres, 286);
    // One zero side is enough for a refusal; a zero pixel count would end up as a divisor in
    // FrameRect.
    EXPECT_FALSE(engine::metafile::SetMetafileReferenceDevice({1280, 0, 320, 240}));
    EXPECT_TRUE(engine::metafile::SetMetafileReferenceDevice({1280, 960, 320, 240}));
    EXPECT_EQ(engine::metafile::MetafileReferenceDevice().widthMillimetres, 320);
    EXPECT_TRUE(engine::metafile::SetMetafileReferenceDevice(original));
}

TEST(EmfLayoutTest, HeaderDrawingAndBitmapRecords) {
    ScratchDir folder;
    ASSERT_EQ(ConvertMetafile(folder, {ICF_EMF, 80, 60}, "out.emf"), 1);
    const auto bytes = ReadBytes(folder.File("out.emf"));
    const auto records = EmfRecordsOf(bytes);
    std::vector<uint32_t> types;
    size_t total = 0;
    for (const Record& r : records) {
        types.push_back(r.type);
        total += r.size;
        // EMF records are made of 32-bit units, so each size must be a multiple of 4.
        EXPECT_EQ(r.size % 4, 0u) << r.type;
    }
    // In order: header, create pen, create brush, select both, rectangle, select the stock pen and
    // brush, delete both, stretch mode, stretched bitmap, end of file. This is an ASSERT because
    // the checks below address records by their position in this list.
    ASSERT_EQ(types, (std::vector<uint32_t>{1, 38, 39, 37, 37, 43, 37, 37, 40, 40, 21, 81, 14}));
    // The record sizes add up to the file size, so there are no gaps and no trailing bytes.
    EXPECT_EQ(total, bytes.size());

    // Header: bounds, frame (default device: 80 x 508 x 100 / 1920, 60 x 286 x 100 / 1080),
    // signature, size, counts, description, reference device.
    const int32_t header[] = {0, 0, 79, 59, 0, 0, 2116, 1588};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(I32At(bytes, 8 + 4 * i), header[i]) << i;
    }
    EXPECT_EQ(U32At(bytes, 40), 0x464D4520u);
    EXPECT_EQ(U32At(bytes, 44), 0x00010000u);
    // The header repeats the file length and the number of records, so both must be known before
    // the header is final.
    EXPECT_EQ(U32At(bytes, 48), bytes.size());
    EXPECT_EQ(U32At(bytes, 52), 13u);
    // Three handles for two objects: index 0 is reserved, which is why the pen is 1 and the brush
    // is 2.
    EXPECT_EQ(U16At(bytes, 56), 3);
    // The description length counts 16-bit units and includes both closing zeros: three letters
    // and two terminators make 5.
    EXPECT_EQ(U32At(bytes, 60), 5u);
    const size_t description = U32At(bytes, 64);
    const char16_t want[] = {u'w', u'w', u'w', 0, 0};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(U16At(bytes, description + 2 * i), want[i]) << i;
    }
    // Pixels, then millimetres, three zeros for the absent pixel format and OpenGL use, and last
    // the device size in micrometres: 508 x 1000 and 286 x 1000.
    const uint32_t device[] = {1920, 1080, 508, 286, 0, 0, 0, 508000, 286000};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(U32At(bytes, 72 + 4 * i), device[i]) << i;
    }

    // White pen of width 1 and solid white brush, selected, the rectangle, the stock pen and
    // brush selected again, both deleted, COLORONCOLOR.
    EXPECT_EQ(U32At(bytes, records[1].offset + 8), 1u);
    EXPECT_EQ(U32At(bytes, records[1].offset + 16), 1u);
    EXPECT_EQ(U32At(bytes, records[1].offset + 24), 0x00FFFFFFu);
    // The brush is object 2, its style 0 means solid, and its colour follows at offset 16.
    EXPECT_EQ(U32At(bytes, records[2].offset + 8), 2u);
    EXPECT_EQ(U32At(bytes, records[2].offset + 12), 0u);
    EXPECT_EQ(U32At(bytes, records[2].offset + 16), 0x00FFFFFFu);
    // The high bit marks a stock object: 0x80000007 is the black pen and 0x80000000 the white
    // brush. They are selected before the deletes so that neither created object is deleted while
    // still in use.
    const uint32_t objects[] = {1, 2, 0, 0x80000007, 0x80000000, 1, 2};
    // Record numbers that pair with the values above. The 0 in the third place stands for no
    // check, since record 5 is the rectangle and holds no object number.
    const size_t objectRecords[] = {3, 4, 0, 6, 7, 8, 9};
    for (size_t i = 0; i < 7; ++i) {
        if (objectRecords[i] != 0) {
            EXPECT_EQ(U32At(bytes, records[objectRecords[i]].offset + 8), objects[i]) << i;
        }
    }
    // The rectangle is given as 80 x 60, while the header bounds for the same area end at 79, 59.
    const int32_t box[] = {0, 0, 80, 60};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(I32At(bytes, records[5].offset + 8 + 4 * i), box[i]);
    }
    EXPECT_EQ(U32At(bytes, records[10].offset + 8), 3u);

    // The picture: 40 x 20 source stretched over 80 x 60, a 24-bit DIB of the first input.
    const size_t s = records[11].offset;
    EXPECT_EQ(I32At(bytes, s + 40), 40);
    EXPECT_EQ(I32At(bytes, s + 44), 20);
    // Usage 0 says that colour table entries are RGB values and not palette indices.
    EXPECT_EQ(U32At(bytes, s + 64), 0u);
    EXPECT_EQ(U32At(bytes, s + 68), kSrcCopy);
    EXPECT_EQ(I32At(bytes, s + 72), 80);
    EXPECT_EQ(I32At(bytes, s + 76), 60);
    // Offsets in the record count from its own start, so the record's position in the file has to
    // be added, here and for the pixel bits.
    const size_t info = s + U32At(bytes, s + 48);
    EXPECT_EQ(U16At(bytes, info + 14), 24);
    const auto pixels = PictureBits(40, 20);
    // The lengths must agree before the comparison below, which reads as many bytes from the file
    // as the expected picture has.
    ASSERT_EQ(U32At(bytes, s + 60), pixels.size());
    const size_t bits = s + U32At(bytes, s + 56);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bytes.begin() + long(bits)));
    // The end record repeats its own size, 20 bytes, in its last field, so that a reader can find
    // it from the end of the file.
    EXPECT_EQ(U32At(bytes, records[12].offset + 16), 20u);
}

TEST(WmfLayoutTest, HeaderDrawingAndBitmapRecords) {
    ScratchDir folder;
    ASSERT_EQ(ConvertMetafile(folder, {ICF_WMF, 80, 60}, "out.wmf"), 1);
    const auto bytes = ReadBytes(folder.File("out.wmf"));
    // WMF counts in 16-bit words, so the file must have an even length.
    ASSERT_EQ(bytes.size() % 2, 0u);
    EXPECT_EQ(U16At(bytes, 0), 2);  // disk metafile, no placeable header
    EXPECT_EQ(U16At(bytes, 2), 9);
    EXPECT_EQ(U16At(bytes, 4), 0x0300);
    // Sizes in the WMF header are in words: the 9 above is the 18-byte header, and the total is
    // doubled to compare it with bytes.
    EXPECT_EQ(U32At(bytes, 6) * 2, bytes.size());
    // Four object slots: white pen and brush, and the second pen and brush that replace them
    // before they are deleted.
    EXPECT_EQ(U16At(bytes, 10), 4);

    const auto records = WmfRecordsOf(bytes);
    std::vector<uint32_t> functions;
    size_t largest = 0;
    // The header is not a record, so its 18 bytes are counted in advance for the total to match
    // the file size.
    size_t total = 18;
    for (const Record& r : records) {
        functions.push_back(r.type);
        largest = std::max(largest, r.size / 2);
        total += r.size;
    }
    // Unlike the EMF sequence, a second pen and brush are created and selected before the two
    // deletes, because WMF has no stock objects to select.
    ASSERT_EQ(functions,
              (std::vector<uint32_t>{0x02FA, 0x012D, 0x02FC, 0x012D, 0x041B, 0x02FA, 0x012D, 0x02FC,
                                     0x012D, 0x01F0, 0x01F0, 0x0107, 0x0F43, 0x0000}));
    EXPECT_EQ(total, bytes.size());
    // The header announces the largest record in words, which is why the sizes were halved in the
    // loop.
    EXPECT_EQ(U32At(bytes, 12), largest);

    EXPECT_EQ(U32At(bytes, records[0].offset + 12), 0x00FFFFFFu);  // white pen
    EXPECT_EQ(U32At(bytes, records[2].offset + 8), 0x00FFFFFFu);   // white brush
    const int16_t rectangle[] = {60, 80, 0, 0};                    // bottom, right, top, left
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(I16At(bytes, records[4].offset + 6 + 2 * i), rectangle[i]);
    }
    // Slots are handed out in order of creation, so 0 and 1 are the white pen and brush; the
    // second pair, in slots 2 and 3, is selected by then.
    EXPECT_EQ(U16At(bytes, records[9].offset + 6), 0);
    EXPECT_EQ(U16At(bytes, records[10].offset + 6), 1);
    EXPECT_EQ(U16At(bytes, records[11].offset + 6), 3);  // COLORONCOLOR

    const size_t s = records[12].offset;
    EXPECT_EQ(U32At(bytes, s + 6), kSrcCopy);
    // WMF stores these pairs in reverse, height before width and y before x: source size, source
    // origin, destination size, destination origin.
    const int16_t sizes[] = {20, 40, 0, 0, 60, 80, 0, 0};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(I16At(bytes, s + 12 + 2 * i), sizes[i]) << i;
    }
    EXPECT_EQ(U16At(bytes, s + 28 + 14), 24);
    const auto pixels = PictureBits(40, 20);
    // The bitmap starts 28 bytes into the record. A 24-bit picture has no colour table, so its
    // pixels follow the 40-byte info header directly.
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bytes.begin() + long(s + 28 + 40)));
}

// Destination and source sizes of the stretched bitmap for width, height and angle options.
TEST(MetafileLayoutTest, DrawingSizeFollowsTheOptionsOrThePicture) {
    // The output size is used when both sides are set; otherwise the picture's own size applies.
    // The turn comes first: at 90 degrees the 40 x 20 source becomes 20 x 40 and is then drawn at
    // that size or stretched to 80 x 60.
    struct Case {
        const char* name;
        int width, height, angle;
        int destWidth, destHeight, srcWidth, srcHeight;
    } cases[] = {
        {"sizes set", 80, 60, 0, 80, 60, 40, 20},
        {"no sizes: the picture's own", 0, 0, 0, 40, 20, 40, 20},
        {"one size only: the picture's own", 80, 0, 0, 40, 20, 40, 20},
        {"turned, no sizes", 0, 0, 90, 20, 40, 20, 40},
        {"turned, then stretched", 80, 60, 90, 80, 60, 20, 40},
        {"turned by 180", 0, 0, 180, 40, 20, 40, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir folder;
        ASSERT_EQ(ConvertMetafile(folder, {ICF_EMF, c.width, c.height, c.angle}, "o.emf"), 1);
        ASSERT_EQ(ConvertMetafile(folder, {ICF_WMF, c.width, c.height, c.angle}, "o.wmf"), 1);
        const auto emf = ReadBytes(folder.File("o.emf"));
        const auto emfRecords = EmfRecordsOf(emf);
        // The record counts are asserted because the bitmap is addressed by position: record 11 in
        // the EMF and record 12 in the WMF.
        ASSERT_EQ(emfRecords.size(), 13u);
        const size_t s = emfRecords[11].offset;
        EXPECT_EQ(I32At(emf, s + 72), c.destWidth);
        EXPECT_EQ(I32At(emf, s + 76), c.destHeight);
        EXPECT_EQ(I32At(emf, s + 40), c.srcWidth);
        EXPECT_EQ(I32At(emf, s + 44), c.srcHeight);
        // The inclusive header bounds must follow the drawn size, not the size of the source
        // bitmap.
        EXPECT_EQ(I32At(emf, 16), c.destWidth - 1);  // bounds
        EXPECT_EQ(I32At(emf, 20), c.destHeight - 1);

        const auto wmf = ReadBytes(folder.File("o.wmf"));
        const auto wmfRecords = WmfRecordsOf(wmf);
        ASSERT_EQ(wmfRecords.size(), 14u);
        const size_t w = wmfRecords[12].offset;
        EXPECT_EQ(I16At(wmf, w + 12), c.srcHeight);
        EXPECT_EQ(I16At(wmf, w + 14), c.srcWidth);
        EXPECT_EQ(I16At(wmf, w + 20), c.destHeight);
        EXPECT_EQ(I16At(wmf, w + 22), c.destWidth);
    }
}

TEST(MetafileLayoutTest, DepthAndGrayOptionsDoNotChangeTheFile) {
    for (int format : {ICF_EMF, ICF_WMF}) {
        SCOPED_TRACE(format);
        ScratchDir folder;
        // The last two values are the depth and gray options. The files must match byte for byte,
        // so neither option may reach even a header field.
        ASSERT_EQ(ConvertMetafile(folder, {format, 80, 60, 0, 24, 0}, "plain"), 1);
        ASSERT_EQ(ConvertMetafile(folder, {format, 80, 60, 0, 1, 0}, "bw"), 1);
        ASSERT_EQ(ConvertMetafile(folder, {format, 80, 60, 0, 8, 1}, "gray"), 1);
        const auto plain = ReadBytes(folder.File("plain"));
        EXPECT_EQ(ReadBytes(folder.File("bw")), plain);
        EXPECT_EQ(ReadBytes(folder.File("gray")), plain);
    }
}

// A palette picture keeps its depth: the bitmap carries its colour table.
TEST(MetafileLayoutTest, PalettePictureIsStoredAtItsOwnDepth) {
    engine::kit::Image picture;
    ASSERT_TRUE(picture.Create(13, 7, 8).ok());
    for (int i = 0; i < 256; ++i) {
        // Blue rises while green falls and red stays at 7, so an entry in the wrong place or with
        // swapped channels is noticed.
        picture.Palette()[size_t(i)] = engine::kit::Rgbq{uint8_t(i), uint8_t(255 - i), 7, 0};
    }
    for (int x = 0; x < 13; ++x) {
        // One row gets indices 40 to 52 and the others stay 0. Rows of 13 bytes are padded to 16,
        // so the comparison includes padding.
        picture.SetPixelIndex(x, 3, uint8_t(40 + x));
    }
    ScratchDir folder;
    ASSERT_TRUE(WriteBmp(picture, folder.File("palette.bmp")));
    const std::vector<uint8_t> pixels(picture.Bits(), picture.Bits() + picture.BitsSize());
    for (int format : {ICF_EMF, ICF_WMF}) {
        SCOPED_TRACE(format);
        {
            // The inner block ends the engine's life before the output file is read back.
            testsupport::Engine engine;
            engine.Set(ICO_FORMAT, format);
            engine.SetText(ICO_OUTPUT_FILE, folder.File("out"));
            engine.Add(folder.File("palette.bmp"));
            ASSERT_EQ(engine.Convert(), 1);
        }
        const auto bytes = ReadBytes(folder.File("out"));
        size_t info = 0;
        if (format == ICF_EMF) {
            const auto records = EmfRecordsOf(bytes);
            ASSERT_EQ(records.size(), 13u);
            info = records[11].offset + U32At(bytes, records[11].offset + 48);
        } else {
            const auto records = WmfRecordsOf(bytes);
            ASSERT_EQ(records.size(), 14u);
            // A WMF bitmap record has no offset field for the info header, which always starts at
            // byte 28; the EMF record above says where its own lies.
            info = records[12].offset + 28;
        }
        EXPECT_EQ(I32At(bytes, info + 4), 13);
        // A positive height means that rows are stored from the bottom up, the order Image uses.
        EXPECT_EQ(I32At(bytes, info + 8), 7);
        EXPECT_EQ(U16At(bytes, info + 14), 8);
        EXPECT_EQ(U32At(bytes, info + 32), 256u);
        for (size_t i = 0; i < 256; ++i) {
            // Read as a little-endian number, an entry has blue in the low byte, then green, then
            // red: entry 0 is 0x07FF00.
            ASSERT_EQ(U32At(bytes, info + 40 + 4 * i), uint32_t(i | (255 - i) << 8 | 7 << 16)) << i;
        }
        // The pixels start after the 40-byte info header and 256 table entries of 4 bytes: 40 +
        // 1024 = 1064.
        EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bytes.begin() + long(info + 1064)));
    }
}

TEST(MetafileLayoutTest, FailuresWriteNothingAndKeepAnOlderFile) {
    for (int format : {ICF_EMF, ICF_WMF}) {
        SCOPED_TRACE(format);
        ScratchDir folder;
        const std::string older = folder.File("out.mf");
        // An older file already stands at the output path, so a conversion that opens its target
        // before it is sure of success would destroy it.
        FILE* file = std::fopen(older.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("older file", file);
        std::fclose(file);

        {
            testsupport::Engine engine;
            engine.Set(ICO_FORMAT, format);
            engine.SetText(ICO_OUTPUT_FILE, older);
            engine.Add(folder.File("absent.bmp"));
            EXPECT_EQ(engine.Convert(), -1);
        }
        // This time the input is good but the output folder does not exist, so the failure comes
        // from writing.
        EXPECT_EQ(ConvertMetafile(folder, {format, 80, 60}, "missing/out.mf"), -1);
        const auto names = folder.List();
        // The listing must hold nothing beyond the two inputs and the older file, so a failed run
        // may leave no partial or temporary file behind.
        EXPECT_EQ(names, (std::vector<std::string>{"first.bmp", "out.mf", "second.bmp"}));
        const auto bytes = ReadBytes(older);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "older file");
    }
    // A Windows metafile has 16-bit coordinates.
    ScratchDir folder;
    // 40000 is beyond 32767, the largest signed 16-bit value, so the WMF is refused, while EMF
    // with its 32-bit fields accepts the same size.
    EXPECT_EQ(ConvertMetafile(folder, {ICF_WMF, 40000, 60}, "wide.wmf"), -1);
    EXPECT_EQ(ConvertMetafile(folder, {ICF_EMF, 40000, 60}, "wide.emf"), 1);
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"first.bmp", "second.bmp", "wide.emf"}));
}

}  // namespace
}  // namespace writertest
