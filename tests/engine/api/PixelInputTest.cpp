// Pixels handed over in memory: every format writes the same bytes from ImgConv_AddImage and
// ImgConv_AddImageRows as from the same picture in a BMP file, whatever the row order, stride
// or layout, and pixels that cannot be taken are refused with a reason.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/imgconv.h"
#include "tests/engine/api/TestBitmaps.h"
#include "tests/support/ScratchDir.h"

namespace {

using apitest::Picture;
using testsupport::ScratchDir;

// One output setting, filled by position, so a later member needs all those before it. Zero is a
// real choice of JPEG mode and compression, which is why unset is -1 there, while an unset quality
// or side is 0. In {"jpg turned", ICF_JPG, 24, 0, 75, 0, -1, 90} the quality is 75, the mode 0,
// the compression unset and the angle 90.
struct FormatCase {
    const char* name;
    int format;
    int bpp;
    int gray;
    // Set only when given.
    int quality = 0;
    int jpegMode = -1;
    int compression = -1;
    int angle = 0;
    int side = 0;  // resized to side x side
};

// These entries stop at the gray flag, so Convert leaves quality, JPEG mode, compression and size
// at the engine's defaults for them.
constexpr FormatCase kFormats[] = {
    {"bmp", ICF_BMP, 24, 0}, {"bmp 16", ICF_BMP, 4, 0},   {"png", ICF_PNG, 24, 0},
    {"png bw", ICF_PNG, 1, 0}, {"jpg", ICF_JPG, 24, 0},   {"jpg gray", ICF_JPG, 8, 1},
    {"gif", ICF_GIF, 8, 0},  {"pcx", ICF_PCX, 24, 0},     {"tga", ICF_TGA, 24, 0},
    {"tga gray", ICF_TGA, 8, 1}, {"jp2", ICF_JP2, 24, 0}, {"jpc", ICF_JPC, 24, 0},
    {"ras", ICF_RAS, 24, 0}, {"tif", ICF_TIF, 24, 0},     {"tif 256 grays", ICF_TIF, 8, 1},
    {"emf", ICF_EMF, 24, 0}, {"wmf", ICF_WMF, 24, 0},
};

// Top-down blue, green, red rows, `stride` bytes apart (the padding filled with junk).
std::vector<uint8_t> BgrRows(const Picture& picture, size_t stride, bool rgb = false) {
    // The buffer is full of 0xA5 before the pixels go in, so an engine that took padding for
    // pixels would write different bytes. The last row has its padding too.
    std::vector<uint8_t> rows(stride * size_t(picture.height), 0xA5);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const apitest::Rgb c = picture.At(x, y);
            // With a stride of 192, pixel (2, 1) starts at byte 1 * 192 + 2 * 3 = 198.
            uint8_t* p = &rows[size_t(y) * stride + size_t(x) * 3];
            p[0] = rgb ? c.r : c.b;
            p[1] = c.g;
            p[2] = rgb ? c.b : c.r;
        }
    }
    return rows;
}

// Converts with the options of `format`, after `add` put the input in; the output's bytes, or
// empty when the conversion failed.
template <typename Add>
std::vector<uint8_t> Convert(const ScratchDir& scratch, const FormatCase& format,
                             const std::string& name, Add add) {
    // A new instance for each conversion, so no option or page carries over from one case to the
    // next.
    const ImgConvHandle engine = ImgConv_Create();
    const std::string output = scratch.File(name);
    // Text options go in the third argument and numbers in the fourth; the one not used is null or
    // 0.
    ImgConv_SetOption(engine, ICO_OUTPUT_FILE, output.c_str(), 0, nullptr);
    ImgConv_SetOption(engine, ICO_FORMAT, nullptr, format.format, nullptr);
    ImgConv_SetOption(engine, ICO_BPP, nullptr, format.bpp, nullptr);
    ImgConv_SetOption(engine, ICO_GRAYSCALE, nullptr, format.gray, nullptr);
    // The resolution is fixed at 150 here because it is written into some outputs: a BMP file and
    // pixels in memory may declare different ones, and the bytes would then differ for that reason
    // alone.
    ImgConv_SetOption(engine, ICO_XDPI, nullptr, 150, nullptr);
    ImgConv_SetOption(engine, ICO_YDPI, nullptr, 150, nullptr);
    // Quality, mode and compression are passed on only when the case gives them; otherwise the
    // engine's own defaults are what is compared.
    if (format.quality != 0) {
        ImgConv_SetOption(engine, ICO_QUALITY, nullptr, format.quality, nullptr);
    }
    if (format.jpegMode >= 0) {
        ImgConv_SetOption(engine, ICO_JPEG_MODE, nullptr, format.jpegMode, nullptr);
    }
    if (format.compression >= 0) {
        ImgConv_SetOption(engine, ICO_COMPRESSION, nullptr, format.compression, nullptr);
    }
    ImgConv_SetOption(engine, ICO_ANGLE, nullptr, format.angle, nullptr);
    if (format.side != 0) {
        ImgConv_SetOption(engine, ICO_WIDTH, nullptr, format.side, nullptr);
        ImgConv_SetOption(engine, ICO_HEIGHT, nullptr, format.side, nullptr);
    }
    // A refused input skips the conversion, but the instance is destroyed on both paths.
    const bool added = add(engine) == 1;
    const bool converted = added && ImgConv_Convert(engine) == 1;
    ImgConv_Destroy(engine);
    // The file is read only after a success, so an older output of the same name is not taken for
    // this one. Failure gives an empty vector, and two failures would compare equal: callers
    // therefore check that their expected bytes are not empty before they compare.
    return converted ? apitest::ReadBytes(output) : std::vector<uint8_t>();
}

// The context GiveRows gets through its void pointer. It borrows the bytes, so the vector must
// outlive the conversion. The stride is the distance between stored rows, while rowBytes is what
// is copied of each, without padding.
struct Rows {
    const std::vector<uint8_t>* bytes;
    ptrdiff_t stride;
    size_t rowBytes;
    int calls = 0;
};

// Row callback for ImgConv_AddImageRows: fills rowCount rows from firstRow on and returns 1 for
// success. The stride parameter is that of the engine's buffer, not of the source, and the two may
// differ.
int GiveRows(void* context, int firstRow, int rowCount, unsigned char* rows, ptrdiff_t stride) {
    auto& source = *static_cast<Rows*>(context);
    ++source.calls;
    for (int i = 0; i < rowCount; ++i) {
        // With firstRow 5, i 2 and a source stride of 192, the copy starts at byte 7 * 192 = 1344
        // and takes 183 bytes, which leaves out the 9 of padding.
        std::copy_n(source.bytes->data() + (firstRow + i) * source.stride, source.rowBytes,
                    rows + i * stride);
    }
    return 1;
}

// One BMP file sets the expected bytes for each format, and the same picture then goes in four
// more ways: tight rows, padded rows stored bottom-up, red-first rows, and rows from a callback.
TEST(PixelInput, EveryFormatWritesWhatTheSameBmpFileGives) {
    ScratchDir scratch;
    const Picture picture = apitest::GradientPicture(61, 37);  // rows of 183 bytes: padded in BMP
    const std::string bmp = scratch.File("page.bmp");
    ASSERT_TRUE(apitest::WriteBytes(bmp, apitest::Bmp24(picture)));
    const size_t tight = size_t(picture.width) * 3;
    const std::vector<uint8_t> rows = BgrRows(picture, tight);
    // Nine bytes of padding make the stride 192, which is neither the tight 183 nor the 184 of a
    // BMP row, so a stride worked out from the width would be caught.
    const std::vector<uint8_t> padded = BgrRows(picture, tight + 9);
    std::vector<uint8_t> upwards;  // the padded rows stored from the bottom row up
    // Whole strides are moved, padding included: row 36, bytes 6912 to 7104, comes first and row 0
    // last.
    for (int y = picture.height - 1; y >= 0; --y) {
        upwards.insert(upwards.end(), padded.begin() + ptrdiff_t(y * (tight + 9)),
                       padded.begin() + ptrdiff_t((y + 1) * (tight + 9)));
    }
    const std::vector<uint8_t> rgb = BgrRows(picture, tight, true);
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.name);
        const std::vector<uint8_t> expected = Convert(scratch, format, "file", [&](ImgConvHandle h) {
            return ImgConv_AddFile(h, bmp.c_str(), ICI_BMP);
        });
        // Without this, a format that fails on every input would pass, as empty equals empty.
        ASSERT_FALSE(expected.empty());
        const auto memory = [&](const std::vector<uint8_t>& bytes, ptrdiff_t stride, int layout,
                                bool bottomUp) {
            return Convert(scratch, format, "memory", [&](ImgConvHandle h) {
                const uint8_t* first = bytes.data();
                // The pointer must name the top row, which is the last one in memory: 36 * 192 =
                // 6912 bytes in. The stride of -192 then leads down the picture. The change is
                // made to the lambda's own copy of the stride, and Convert calls add once, so the
                // sign turns once.
                if (bottomUp) {  // the rows stored bottom-up: the top row last in memory
                    first += (picture.height - 1) * stride;
                    stride = -stride;
                }
                return ImgConv_AddImage(h, first, picture.width, picture.height, stride, layout,
                                        150, 150);
            });
        };
        EXPECT_EQ(memory(rows, ptrdiff_t(tight), ICP_BGR24, false), expected);
        EXPECT_EQ(memory(upwards, ptrdiff_t(tight + 9), ICP_BGR24, true), expected);
        EXPECT_EQ(memory(rgb, ptrdiff_t(tight), ICP_RGB24, false), expected);
        Rows source{&padded, ptrdiff_t(tight + 9), tight};
        EXPECT_EQ(Convert(scratch, format, "rows", [&](ImgConvHandle h) {
                      return ImgConv_AddImageRows(h, picture.width, picture.height, ICP_BGR24,
                                                  150, 150, GiveRows, &source);
                  }),
                  expected);
        // Shows that the rows really came through the callback; how many calls it takes is left
        // open here.
        EXPECT_GE(source.calls, 1);
    }
}

// The same gray picture goes in as a 24-bit BMP and as one byte per pixel, and both must give the
// same PNG bytes.
TEST(PixelInput, GrayPixelsWriteAsAGrayPicture) {
    ScratchDir scratch;
    const Picture picture = apitest::MakePicture(40, 20, [](int x, int y) {
        // The largest value is 39 * 6 + 19 = 253, so nothing wraps at 8 bits.
        const auto v = uint8_t(x * 6 + y);
        return apitest::Rgb{v, v, v};
    });
    const std::string bmp = scratch.File("page.bmp");
    ASSERT_TRUE(apitest::WriteBytes(bmp, apitest::Bmp24(picture)));
    std::vector<uint8_t> gray;
    // The three channels are equal, so the red one is the gray value. Rows follow each other
    // without padding, which is why the stride passed below is 40, the width.
    for (const apitest::Rgb& c : picture.pixels) {
        gray.push_back(c.r);
    }
    // An 8-bit gray picture written as PNG in 256 grays holds the same as the colour one
    // turned gray by the engine.
    const FormatCase png{"png gray", ICF_PNG, 8, 1};
    const std::vector<uint8_t> fromFile = Convert(scratch, png, "file", [&](ImgConvHandle h) {
        return ImgConv_AddFile(h, bmp.c_str(), ICI_BMP);
    });
    const std::vector<uint8_t> fromGray = Convert(scratch, png, "gray", [&](ImgConvHandle h) {
        return ImgConv_AddImage(h, gray.data(), 40, 20, 40, ICP_GRAY8, 150, 150);
    });
    ASSERT_FALSE(fromFile.empty());
    EXPECT_EQ(fromGray, fromFile);
}

TEST(PixelInput, PixelsThatCannotBeTakenAreRefusedWithAReason) {
    ScratchDir scratch;
    // Room for 10 rows of 30 pixels at 90 bytes each, 900 in all.
    std::vector<uint8_t> pixels(30 * 10 * 3, 0x80);
    // The words are a part of the error text the engine must give, so a refusal for some other
    // reason does not pass.
    struct Refusal {
        const char* name;
        const void* pixels;
        int width;
        int height;
        ptrdiff_t stride;
        int layout;
        const char* words;
    };
    // Each case spoils one thing and keeps the rest valid. The upward one starts at byte 810,
    // where the last full row begins, and steps back by 89, so its rows would lie inside the
    // buffer: only the size of the stride is wrong.
    const Refusal refusals[] = {
        {"no pixels", nullptr, 30, 10, 90, ICP_BGR24, "no pixels"},
        {"zero width", pixels.data(), 0, 10, 90, ICP_BGR24, "positive"},
        {"negative height", pixels.data(), 30, -1, 90, ICP_BGR24, "positive"},
        {"stride short of a row", pixels.data(), 30, 10, 89, ICP_BGR24, "stride"},
        {"upward stride short of a row", pixels.data() + 81 * 10, 30, 10, -89, ICP_BGR24,
         "stride"},
        {"unknown layout", pixels.data(), 30, 10, 90, 77, "layout"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // A new instance for each case keeps an error text of the case before from satisfying the
        // search.
        const ImgConvHandle engine = ImgConv_Create();
        const std::string output = scratch.File("out.png");
        ImgConv_SetOption(engine, ICO_OUTPUT_FILE, output.c_str(), 0, nullptr);
        ImgConv_SetOption(engine, ICO_FORMAT, nullptr, ICF_PNG, nullptr);
        EXPECT_EQ(ImgConv_AddImage(engine, refusal.pixels, refusal.width, refusal.height,
                                   refusal.stride, refusal.layout, 150, 150),
                  -1);
        EXPECT_NE(std::string(ImgConv_GetLastError(engine)).find(refusal.words),
                  std::string::npos)
            << ImgConv_GetLastError(engine);
        // Nothing was added: the conversion has nothing to write.
        EXPECT_EQ(ImgConv_Convert(engine), 1);
        ImgConv_Destroy(engine);
        EXPECT_TRUE(scratch.List().empty());
    }
    // A handle of 0 gives 0, which tells a missing instance from a refused input, -1.
    EXPECT_EQ(ImgConv_AddImage(0, pixels.data(), 30, 10, 90, ICP_BGR24, 150, 150), 0);
    EXPECT_EQ(ImgConv_AddImageRows(0, 30, 10, ICP_BGR24, 150, 150, GiveRows, nullptr), 0);
    const ImgConvHandle engine = ImgConv_Create();
    // A missing callback is refused when the page is added, not later in the conversion.
    EXPECT_EQ(ImgConv_AddImageRows(engine, 30, 10, ICP_BGR24, 150, 150, nullptr, nullptr), -1);
    ImgConv_Destroy(engine);
}

// A source that fails on its first call; 0 is the callback's sign of failure, and the buffer is
// left untouched.
int FailRows(void*, int, int, unsigned char*, ptrdiff_t) {
    return 0;
}

TEST(PixelInput, ASourceThatFailsWritesNothingAndKeepsTheOldFile) {
    ScratchDir scratch;
    const std::string output = scratch.File("out.png");
    // Three bytes that are no picture stand for a file from an earlier run, so any write to it
    // shows.
    ASSERT_TRUE(apitest::WriteBytes(output, {1, 2, 3}));
    for (const int format : {ICF_PNG, ICF_TIF, ICF_EMF}) {
        SCOPED_TRACE(format);
        const ImgConvHandle engine = ImgConv_Create();
        ImgConv_SetOption(engine, ICO_OUTPUT_FILE, output.c_str(), 0, nullptr);
        ImgConv_SetOption(engine, ICO_FORMAT, nullptr, format, nullptr);
        // Adding succeeds although the source can give nothing: the failure comes out in the
        // conversion.
        ASSERT_EQ(ImgConv_AddImageRows(engine, 30, 10, ICP_BGR24, 150, 150, FailRows, nullptr), 1);
        EXPECT_EQ(ImgConv_Convert(engine), -1);
        EXPECT_NE(std::string(ImgConv_GetLastError(engine)).find("rows could not be had"),
                  std::string::npos);
        ImgConv_Destroy(engine);
        EXPECT_EQ(apitest::ReadBytes(output), (std::vector<uint8_t>{1, 2, 3}));
        // The exact list also catches a temporary file left beside the output.
        EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.png"});
    }
}

TEST(PixelInput, ThePicturesResolutionIsUsedUnlessOneIsSet) {
    ScratchDir scratch;
    std::vector<uint8_t> pixels(8 * 4 * 3, 0x40);
    // Writes an 8 x 4 BMP and returns its declared resolution packed in one int, or -1 when the
    // file is too short to hold it.
    const auto pelsPerMeter = [&](bool setOption) {
        const ImgConvHandle engine = ImgConv_Create();
        const std::string output = scratch.File("out.bmp");
        ImgConv_SetOption(engine, ICO_OUTPUT_FILE, output.c_str(), 0, nullptr);
        ImgConv_SetOption(engine, ICO_FORMAT, nullptr, ICF_BMP, nullptr);
        ImgConv_SetOption(engine, ICO_BPP, nullptr, 24, nullptr);
        if (setOption) {
            ImgConv_SetOption(engine, ICO_XDPI, nullptr, 96, nullptr);
            ImgConv_SetOption(engine, ICO_YDPI, nullptr, 96, nullptr);
        }
        // The two directions differ, 300 and 200, so swapping them would show. Rows of 24 bytes
        // need no padding.
        EXPECT_EQ(ImgConv_AddImage(engine, pixels.data(), 8, 4, 24, ICP_BGR24, 300, 200), 1);
        EXPECT_EQ(ImgConv_Convert(engine), 1);
        ImgConv_Destroy(engine);
        const std::vector<uint8_t> bytes = apitest::ReadBytes(output);
        // In a BMP header the horizontal resolution starts at byte 38 and the vertical at byte 42,
        // low byte first; the second field ends at byte 46. The result holds the low two bytes of
        // the first and, from bit 16 up, the low byte of the second: 0x2E23 and 0x1EC2 give
        // 0xC22E23.
        return bytes.size() < 46 ? -1 : int(bytes[38] | bytes[39] << 8 | bytes[42] << 16);
    };
    // 300 dpi is 11811 pixels per metre (0x2E23), 200 dpi 7874 (0x1EC2), 96 dpi 3780 (0x0EC4).
    EXPECT_EQ(pelsPerMeter(false), 0x2E23 | 0xC2 << 16);
    // The options win over both values given with the picture, 300 and 200.
    EXPECT_EQ(pelsPerMeter(true), 0x0EC4 | 0xC4 << 16);
}

}  // namespace

namespace {

// The context of CountedRows. It has no stride because its rows lie one after the other without
// padding, and it borrows the bytes like Rows does.
struct Counted {
    const std::vector<uint8_t>* bytes;
    size_t rowBytes;
    int height;
    int calls = 0;
    int failAtCall = 0;  // 0: never
};

// Hands out the rows it is asked for, counting the calls; fails the one it is told to.
int CountedRows(void* context, int firstRow, int rowCount, unsigned char* rows, ptrdiff_t stride) {
    auto& source = *static_cast<Counted*>(context);
    // The count goes up before the comparison, so calls are numbered from 1 and a failAtCall of 0
    // matches none. With 2, the first call is served and the second returns 0 with nothing copied.
    if (++source.calls == source.failAtCall) {
        return 0;
    }
    for (int i = 0; i < rowCount; ++i) {
        std::copy_n(source.bytes->data() + size_t(firstRow + i) * source.rowBytes,
                    source.rowBytes, rows + i * stride);
    }
    return 1;
}

TEST(PixelInput, RowsFromASourceAreWrittenBandByBandAsTheWholePictureWouldBe) {
    ScratchDir scratch;
    // Over 4 MiB of rows: the engine asks for them in more than one band.
    const Picture picture = apitest::GradientPicture(1501, 1003);
    // 1501 * 3 = 4503 bytes a row, times 1003 rows is 4,516,509, just over the 4,194,304 of 4 MiB.
    const size_t rowBytes = size_t(picture.width) * 3;
    const std::vector<uint8_t> rows = BgrRows(picture, rowBytes);
    const std::string bmp = scratch.File("page.bmp");
    ASSERT_TRUE(apitest::WriteBytes(bmp, apitest::Bmp24(picture)));
    // TIFF compressions: 0 none, 1 LZW, 2 JPEG, 3 PackBits.
    const FormatCase banded[] = {
        {"png", ICF_PNG, 24, 0},
        {"tga", ICF_TGA, 24, 0},
        {"ras", ICF_RAS, 24, 0},
        {"bmp", ICF_BMP, 24, 0},
        {"jpg progressive", ICF_JPG, 24, 0, 75, 0},
        {"jpg baseline", ICF_JPG, 24, 0, 75, 2},
        {"jpg baseline optimised at 40", ICF_JPG, 24, 0, 40, 3},
        {"tif uncompressed", ICF_TIF, 24, 0, 75, -1, 0},
        {"tif lzw", ICF_TIF, 24, 0, 75, -1, 1},
        {"tif jpeg at 60", ICF_TIF, 24, 0, 60, -1, 2},
        {"tif packbits", ICF_TIF, 24, 0, 75, -1, 3},
    };
    for (const FormatCase& format : banded) {
        SCOPED_TRACE(format.name);
        // Pixels in memory go band by band too: the whole picture is the same page in a file.
        const std::vector<uint8_t> whole = Convert(scratch, format, "whole", [&](ImgConvHandle h) {
            return ImgConv_AddFile(h, bmp.c_str(), ICI_BMP);
        });
        ASSERT_FALSE(whole.empty());
        Counted source{&rows, rowBytes, picture.height};
        EXPECT_EQ(Convert(scratch, format, "banded", [&](ImgConvHandle h) {
                      return ImgConv_AddImageRows(h, picture.width, picture.height, ICP_BGR24,
                                                  150, 150, CountedRows, &source);
                  }),
                  whole);
        // One call would mean that the engine had asked for the whole picture at once, and the
        // comparison above would then say nothing about bands.
        EXPECT_GE(source.calls, 2);
        // A source that fails on its second band leaves nothing, not half a file.
        const std::string output = scratch.File("failed");
        // Starts at 0 calls and fails at the second, when the engine has already had one band to
        // work on.
        Counted failing{&rows, rowBytes, picture.height, 0, 2};
        const ImgConvHandle engine = ImgConv_Create();
        ImgConv_SetOption(engine, ICO_OUTPUT_FILE, output.c_str(), 0, nullptr);
        ImgConv_SetOption(engine, ICO_FORMAT, nullptr, format.format, nullptr);
        ASSERT_EQ(ImgConv_AddImageRows(engine, picture.width, picture.height, ICP_BGR24, 150,
                                       150, CountedRows, &failing),
                  1);
        EXPECT_EQ(ImgConv_Convert(engine), -1);
        EXPECT_NE(std::string(ImgConv_GetLastError(engine)).find("rows could not be had"),
                  std::string::npos)
            << ImgConv_GetLastError(engine);
        ImgConv_Destroy(engine);
        // The list is compared in order and in full: the two outputs of Convert and the input are
        // there, but neither "failed" nor a temporary file.
        EXPECT_EQ(scratch.List(), (std::vector<std::string>{"banded", "page.bmp", "whole"}));
    }
}

}  // namespace

namespace {

// Pages that are turned, resized, reduced or grayed are written whole: the engine asks for all
// their rows at once, and writes what the same pixels in memory give.
TEST(PixelInput, PagesThatAreChangedOnTheWayAreWrittenWhole) {
    ScratchDir scratch;
    const Picture picture = apitest::GradientPicture(1501, 1003);
    const size_t rowBytes = size_t(picture.width) * 3;
    const std::vector<uint8_t> rows = BgrRows(picture, rowBytes);
    // Each case needs a change that the banded cases above do not: gray, fewer colours, a turn, or
    // a new size. The picture has the same size as there, so it is the change that decides how the
    // rows are asked for.
    const FormatCase whole[] = {
        {"jpg gray", ICF_JPG, 8, 1},
        {"jpg turned", ICF_JPG, 24, 0, 75, 0, -1, 90},
        {"bmp 256 colours", ICF_BMP, 8, 0},
        {"bmp resized", ICF_BMP, 24, 0, 0, -1, -1, 0, 300},
        {"tif 256 grays", ICF_TIF, 8, 1, 75, -1, 1},
        {"tif 16 colours", ICF_TIF, 4, 0, 75, -1, 1},
        {"tif turned", ICF_TIF, 24, 0, 75, -1, 1, 180},
        {"tif resized", ICF_TIF, 24, 0, 75, -1, 1, 0, 300},
        {"png gray", ICF_PNG, 24, 1},
    };
    for (const FormatCase& format : whole) {
        SCOPED_TRACE(format.name);
        const std::vector<uint8_t> expected =
            Convert(scratch, format, "memory", [&](ImgConvHandle h) {
                return ImgConv_AddImage(h, rows.data(), picture.width, picture.height,
                                        ptrdiff_t(rowBytes), ICP_BGR24, 150, 150);
            });
        ASSERT_FALSE(expected.empty());
        Counted source{&rows, rowBytes, picture.height};
        EXPECT_EQ(Convert(scratch, format, "rows", [&](ImgConvHandle h) {
                      return ImgConv_AddImageRows(h, picture.width, picture.height, ICP_BGR24,
                                                  150, 150, CountedRows, &source);
                  }),
                  expected);
        // Exactly one call: several would mean bands, and none would mean that the source was not
        // used.
        EXPECT_EQ(source.calls, 1);
    }
}

// A page larger than one picture may be is refused before any row is asked for, band by band
// or not, as for the same page written whole.
TEST(PixelInput, APageTooLargeForOnePictureIsRefusedBeforeItsRowsAreAsked) {
    ScratchDir scratch;
    const std::vector<uint8_t> none;
    for (const int format : {ICF_JPG, ICF_BMP, ICF_TIF}) {
        SCOPED_TRACE(format);
        const ImgConvHandle engine = ImgConv_Create();
        ImgConv_SetOption(engine, ICO_OUTPUT_FILE, scratch.File("huge").c_str(), 0, nullptr);
        ImgConv_SetOption(engine, ICO_FORMAT, nullptr, format, nullptr);
        // The source has no bytes behind it, so it is set to fail at its first call: were it asked
        // by mistake, it would return before copying from the empty vector.
        Counted source{&none, 0, 20000, 0, 1};
        // The page is accepted here although 20000 * 20000 * 3 is 1,200,000,000 bytes; the limit
        // is applied when it is converted.
        ASSERT_EQ(ImgConv_AddImageRows(engine, 20000, 20000, ICP_BGR24, 150, 150, CountedRows,
                                       &source),
                  1);
        EXPECT_EQ(ImgConv_Convert(engine), -1);
        EXPECT_NE(std::string(ImgConv_GetLastError(engine)).find("exceeded"), std::string::npos)
            << ImgConv_GetLastError(engine);
        // The refusal must come from the size alone. A failed row would also give -1, but with a
        // count of 1 and another message.
        EXPECT_EQ(source.calls, 0);
        ImgConv_Destroy(engine);
        EXPECT_TRUE(scratch.List().empty());
    }
}

// ICO_THREADS: a colour page too big to be deflated in one go (over 16 MiB of filtered rows) is
// written the same on any number of threads, and a source that fails while helpers deflate
// leaves nothing; a count below 1 is refused and changes nothing.
TEST(PixelInput, AnyThreadCountWritesTheSameBigPage) {
    ScratchDir scratch;
    // 7500 bytes a row, and one more for the PNG filter type, times 2300 rows is 17,252,300, over
    // the 16,777,216 of 16 MiB. A smaller picture could miss the path under test.
    const Picture picture = apitest::GradientPicture(2500, 2300);
    const size_t rowBytes = size_t(picture.width) * 3;
    const std::vector<uint8_t> rows = BgrRows(picture, rowBytes);
    // The bytes written with `threads` (empty when the conversion failed), and why it failed.
    const auto convert = [&](int threads, int failAtCall, std::string* why) {
        const std::string output = scratch.File("page.png");
        Counted source{&rows, rowBytes, picture.height, 0, failAtCall};
        const ImgConvHandle engine = ImgConv_Create();
        ImgConv_SetOption(engine, ICO_OUTPUT_FILE, output.c_str(), 0, nullptr);
        ImgConv_SetOption(engine, ICO_FORMAT, nullptr, ICF_PNG, nullptr);
        EXPECT_EQ(ImgConv_SetOption(engine, ICO_THREADS, nullptr, threads, nullptr), 1);
        EXPECT_EQ(ImgConv_AddImageRows(engine, picture.width, picture.height, ICP_BGR24, 150,
                                       150, CountedRows, &source),
                  1);
        const bool converted = ImgConv_Convert(engine) == 1;
        *why = ImgConv_GetLastError(engine);
        // The error text has been copied into a string by now, so it outlasts the instance it came
        // from.
        ImgConv_Destroy(engine);
        std::vector<uint8_t> bytes = converted ? apitest::ReadBytes(output) : std::vector<uint8_t>();
        // Removed after the bytes are read, and whether or not the conversion worked, so that each
        // run starts with an empty folder. Removing a file that is not there is no error.
        std::filesystem::remove(output);
        return bytes;
    };
    std::string why;
    // One thread gives the bytes the other counts are held to.
    const std::vector<uint8_t> one = convert(1, 0, &why);
    ASSERT_FALSE(one.empty()) << why;
    EXPECT_EQ(convert(2, 0, &why), one);
    EXPECT_EQ(convert(4, 0, &why), one);

    // Two bands are served and the third fails, so there is already work to deflate when the
    // source gives up. With fewer than three calls the conversion would succeed and this check
    // would fail.
    EXPECT_TRUE(convert(4, 3, &why).empty());
    EXPECT_NE(why.find("rows could not be had"), std::string::npos) << why;
    EXPECT_TRUE(scratch.List().empty());
}

TEST(PixelInput, ThreadCountsBelowOneAreRefused) {
    const ImgConvHandle engine = ImgConv_Create();
    // A valid count is set first, so the refusals below meet an instance that already has one.
    EXPECT_EQ(ImgConv_SetOption(engine, ICO_THREADS, nullptr, 3, nullptr), 1);
    EXPECT_STREQ(ImgConv_GetLastError(engine), "");
    // Zero is the nearest refused value, and INT_MIN the extreme one, whose sign cannot be turned
    // within an int.
    for (const int threads : {0, -2, INT_MIN}) {
        EXPECT_EQ(ImgConv_SetOption(engine, ICO_THREADS, nullptr, threads, nullptr), -1);
        EXPECT_NE(std::string(ImgConv_GetLastError(engine)).find("threads"), std::string::npos)
            << ImgConv_GetLastError(engine);
    }
    // The instance still works, with the count it had.
    ScratchDir scratch;
    std::vector<uint8_t> pixels(8 * 4 * 3, 0x40);
    const std::string output = scratch.File("out.png");
    ImgConv_SetOption(engine, ICO_OUTPUT_FILE, output.c_str(), 0, nullptr);
    ImgConv_SetOption(engine, ICO_FORMAT, nullptr, ICF_PNG, nullptr);
    // The refusals leave an error text behind but do not block the instance: adding and converting
    // still return 1.
    EXPECT_EQ(ImgConv_AddImage(engine, pixels.data(), 8, 4, 24, ICP_BGR24, 150, 150), 1);
    EXPECT_EQ(ImgConv_Convert(engine), 1);
    ImgConv_Destroy(engine);
    EXPECT_EQ(scratch.List(), std::vector<std::string>{"out.png"});
}

}  // namespace
