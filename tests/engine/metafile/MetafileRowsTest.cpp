// Metafiles of a page that comes as rows: the bitmap record's rows go to the file band by band,
// the same bytes as the picture written whole, whatever the band size; a failing source or a
// failing write leaves no file.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/api/Converter.h"
#include "engine/codecs/RowStream.h"
#include "engine/imgconv.h"
#include "engine/kit/Image.h"
#include "engine/metafile/Dib.h"
#include "engine/metafile/EmfRecords.h"
#include "engine/metafile/Metafile.h"
#include "engine/metafile/MetafileBytes.h"
#include "engine/metafile/WmfRecords.h"
#include "tests/engine/codecs/PictureRows.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchDir.h"

namespace writertest {
namespace {

using engine::kit::Image;
using engine::kit::Status;
using testsupport::ReadBytes;
using testsupport::ScratchDir;
namespace metafile = engine::metafile;

// A 24-bit picture with every byte of every row different from its neighbours.
Image Pattern(int width, int height) {
    Image picture;
    // EXPECT, not ASSERT: a fatal gtest assertion needs a function that returns void.
    EXPECT_TRUE(picture.Create(width, height, 24).ok());
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.Row(y);
        for (size_t i = 0; i < size_t(width) * 3; ++i) {
            // The cast wraps modulo 256: y = 30, i = 5 gives 210 + 65 + 3 = 278, stored as 22.
            // Neighbours in a row differ by 13, neighbours in a column by 7 or 8.
            row[i] = uint8_t(y * 7 + int(i) * 13 + (y >> 3));
        }
    }
    return picture;
}

enum class Kind { kEnhanced, kWindows };

// Builds the records for a drawing of 80 x 60, whatever the picture's size. The tests supply the
// pixels at saving time, through `bits` or a RowStream.
metafile::MetafileBytes Records(const Image& picture, Kind kind) {
    metafile::MetafileBytes bytes;
    const metafile::DibPicture dib = metafile::DibPictureOf(picture);
    const Status built =
        kind == Kind::kEnhanced
            ? metafile::BuildEmf(dib, 80, 60, metafile::ReferenceDevice{}, bytes)
            : metafile::BuildWmf(dib, 80, 60, bytes);
    EXPECT_TRUE(built.ok()) << built.error();
    return bytes;
}

TEST(MetafileRows, TheBandedBitmapIsTheBytesOfTheWholeOneWhateverTheBands) {
    ScratchDir dir;
    struct Size {
        int width;
        int height;
    };
    // 61 pixels: rows of 183 bytes padded to 184; 2 pixels: 6 padded to 8; 4: no padding.
    for (const Size size : {Size{61, 37}, Size{4, 16}, Size{2, 3}, Size{1, 1}}) {
        const Image picture = Pattern(size.width, size.height);
        for (const Kind kind : {Kind::kEnhanced, Kind::kWindows}) {
            metafile::MetafileBytes bytes = Records(picture, kind);
            // The whole-file save takes its pixels through this pointer, so `picture` must stay
            // alive until it is done.
            bytes.bits = picture.Bits();
            ASSERT_TRUE(metafile::SaveMetafile(bytes, dir.File("whole")).ok());
            const std::vector<uint8_t> whole = ReadBytes(dir.File("whole"));
            // The same records serve for the banded saves; without the pointer their pixels have
            // to come from the stream.
            bytes.bits = nullptr;
            // With 37 rows, bands of 5 leave a last one of 2 and bands of 16 a last one of 5; the
            // last two sizes take the picture in one band, exactly full or with room to spare.
            for (const int bandRows : {1, 5, 16, size.height, size.height + 7}) {
                SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                             (kind == Kind::kEnhanced ? " EMF" : " WMF") + ", bands of " +
                             std::to_string(bandRows) + " rows");
                // A new source for each run, as it keeps count of the rows and calls it has
                // served.
                codectest::PictureRows source(picture);
                // The band is given in bytes of unpadded rows: five rows of 61 pixels are 61 * 3 *
                // 5 = 915 bytes, though each row takes 184 in the file.
                engine::codecs::RowStream rows(source.Input(), 96, 96,
                                               size_t(size.width) * 3 * size_t(bandRows));
                const Status saved = metafile::SaveMetafileRows(bytes, rows, dir.File("banded"));
                ASSERT_TRUE(saved.ok()) << saved.error();
                EXPECT_EQ(ReadBytes(dir.File("banded")), whole);
                EXPECT_TRUE(source.inOrder);
                EXPECT_EQ(source.rowsGiven, size.height);
                // An upper bound, not an equality: a band larger than the picture can give no more
                // than the picture's height.
                EXPECT_LE(source.largestCall, bandRows);
            }
        }
    }
}

// The converter's run: pixels as blue, green, red rows take the banded path; the same pixels as
// red, green, blue in memory the whole picture. Both give the same file.
struct MetafileCase {
    int format;
    int width;
    int height;
    // 0 or 90 in these tests; a turn rules out the banded path.
    int angle;
};

// Fills the converter directly and calls the format's writer, without the C API. A failed write is
// reported but does not stop the test, which then compares whatever the path holds.
std::vector<uint8_t> Convert(const MetafileCase& run, engine::codecs::PixelInput pixels,
                             const std::string& path) {
    engine::api::CImgConverter converter;
    converter.format = run.format;
    converter.width = run.width;
    converter.height = run.height;
    converter.angle = run.angle;
    converter.xDpi = 300;
    converter.yDpi = 200;
    converter.outputPath = path;
    engine::codecs::PictureInput input;
    input.pixels = pixels;
    converter.inputs.push_back(input);
    const Status written = run.format == ICF_EMF ? metafile::WriteEmf(converter)
                                                 : metafile::WriteWmf(converter);
    EXPECT_TRUE(written.ok()) << written.error();
    return ReadBytes(path);
}

TEST(MetafileRows, APageOfRowsGivesTheFileOfThePictureInMemory) {
    ScratchDir dir;
    const Image picture = Pattern(61, 37);
    std::vector<uint8_t> rgb;  // top row first
    // Row 0 is the bottom row, so counting down puts the top row first.
    for (int y = picture.Height() - 1; y >= 0; --y) {
        const uint8_t* row = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            // Swaps blue and red: the first pixel of row 0 is stored as 0, 13, 26 and goes in as
            // 26, 13, 0.
            rgb.insert(rgb.end(), {row[x * 3 + 2], row[x * 3 + 1], row[x * 3]});
        }
    }
    engine::codecs::PixelInput inMemory;
    inMemory.width = picture.Width();
    inMemory.height = picture.Height();
    inMemory.pixelType = engine::codecs::kPixelsRgb24;
    // Taken once `rgb` is complete, as a further insert could move its storage; the vector must
    // outlive the conversions.
    inMemory.memory = rgb.data();
    // Rows are packed without padding, 61 * 3 = 183 bytes apart.
    inMemory.stride = picture.Width() * 3;
    for (const MetafileCase run : {MetafileCase{ICF_EMF, 0, 0, 0}, MetafileCase{ICF_EMF, 200, 120, 0},
                          MetafileCase{ICF_WMF, 0, 0, 0}, MetafileCase{ICF_WMF, 30, 500, 0}}) {
        SCOPED_TRACE(std::to_string(run.format) + ": " + std::to_string(run.width) + " x " +
                     std::to_string(run.height));
        const std::vector<uint8_t> whole = Convert(run, inMemory, dir.File("whole"));
        codectest::PictureRows source(picture);
        // Only the pixel input differs from the run before, so a difference in the files comes
        // from the path taken.
        EXPECT_EQ(Convert(run, source.Input(), dir.File("banded")), whole);
        EXPECT_EQ(source.rowsGiven, picture.Height());
    }
    // A turned page is drawn whole, in one call for all its rows.
    for (const int format : {ICF_EMF, ICF_WMF}) {
        codectest::PictureRows source(picture);
        // The file itself is not compared here; only the source's counters matter.
        Convert(MetafileCase{format, 0, 0, 90}, source.Input(), dir.File("turned"));
        EXPECT_EQ(source.calls, 1);
        EXPECT_EQ(source.largestCall, picture.Height());
    }
}

TEST(MetafileRows, AFailingSourceOrWriteLeavesNoFileAndKeepsTheOldOne) {
    ScratchDir dir;
    const std::string path = dir.File("page.mf");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    // Every failing save below aims at this existing file, which shows whether a failure touches
    // it.
    testsupport::WriteBytes(path, old);
    const Image picture = Pattern(300, 200);
    for (const Kind kind : {Kind::kEnhanced, Kind::kWindows}) {
        const metafile::MetafileBytes bytes = Records(picture, kind);
        {
            codectest::PictureRows source(picture, 3);  // the third band of sixteen rows
            // 14400 bytes, sixteen rows of 900. The 200 rows make twelve full bands and one of 8,
            // so the failure comes after 32 rows have been delivered.
            engine::codecs::RowStream rows(source.Input(), 96, 96, 300 * 3 * 16);
            const Status saved = metafile::SaveMetafileRows(bytes, rows, path);
            EXPECT_FALSE(saved.ok());
            EXPECT_NE(saved.error().find("rows could not be had"), std::string::npos)
                << saved.error();
        }
        // The first bands are written at the end of the file: the limit is met by the first.
        for (const rlim_t limit : {rlim_t{100}, rlim_t{150000}}) {
            // The pixels alone take 180000 bytes, more than either limit. The last 14400 of them
            // start beyond 165600, so even the limit of 150000 stops the first band.
            codectest::PictureRows source(picture);
            engine::codecs::RowStream rows(source.Input(), 96, 96, 300 * 3 * 16);
            Status saved;
            {
                // Lives only for the save, so the checks after the block run without the limit.
                const testsupport::FileSizeLimit small(limit);
                saved = metafile::SaveMetafileRows(bytes, rows, path);
            }
            EXPECT_FALSE(saved.ok());
            EXPECT_NE(saved.error().find("Cannot write"), std::string::npos) << saved.error();
        }
        EXPECT_EQ(ReadBytes(path), old);
        // The directory listing also shows a temporary file left behind, which comparing the old
        // file's bytes would miss.
        EXPECT_EQ(dir.List(), std::vector<std::string>{"page.mf"});
    }
}

}  // namespace
}  // namespace writertest
