// A 24-bit single page written strip by strip from its rows (SaveSingleTiffRows) holds the
// bytes of the same page written whole (SaveSingleTiff), for each compression a true-colour
// page can carry, whatever the bands the rows come in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/codecs/RowStream.h"
#include "engine/kit/Image.h"
#include "engine/tiff/SingleTiff.h"
#include "engine/tiff/TiffCompression.h"
#include "tests/engine/codecs/PictureRows.h"
#include "tests/engine/tiff/TestPictures.h"
#include "tests/support/ScratchDir.h"

namespace writertest {
namespace {

using codectest::PictureRows;
using engine::codecs::RowStream;
using engine::kit::Image;
using engine::kit::Status;
using testsupport::ScratchDir;
namespace tiff = engine::tiff;

struct CompressionCase {
    const char* name;
    uint32_t compression;  // the kit's TIFF codec option
    uint8_t quality;
};

// JPEG comes at two qualities, so a writer that ignored the setting would differ from the other in
// at least one case. The last case asks for a fax codec on a colour page; the test compares the
// two writers' bytes and does not look at which codec was used.
const CompressionCase kCompressions[] = {
    {"none", tiff::kTiffNone, 75},        {"LZW", tiff::kTiffLzw, 75},
    {"PackBits", tiff::kTiffPackBits, 75}, {"JPEG", tiff::kTiffJpeg, 75},
    {"JPEG at 30", tiff::kTiffJpeg, 30},   {"CCITT asked of colour: LZW", tiff::kTiffFax4, 75},
};

// The resolution here must stay equal to the one the first test sets on the picture, 200 by 300,
// or the two files would differ in their tags.
RowStream StreamOf(PictureRows& source, const CompressionCase& c, size_t bandBytes) {
    RowStream rows(source.Input(), 200, 300, bandBytes);
    rows.SetCodecOption(c.compression);
    rows.SetJpegQuality(c.quality);
    return rows;
}

TEST(SingleTiffRows, WritesTheBytesOfTheWholePageWhateverTheBands) {
    ScratchDir dir;
    // Wide enough for several strips; 67 rows are no multiple of the strips, the JPEG blocks
    // or the bands.
    Image picture = GradientPicture(301, 67);
    // Three bytes a pixel without padding, 903 a row, so a 16-row band is 14448 bytes.
    const size_t rowBytes = 301 * 3;
    for (const CompressionCase& c : kCompressions) {
        picture.SetResolution(200, 300);
        picture.SetCodecOption(c.compression, engine::kit::kFormatTiff);
        picture.SetJpegQuality(c.quality);
        const std::string wholePath = dir.File("whole.tif");
        const Status whole = tiff::SaveSingleTiff(picture, wholePath);
        ASSERT_TRUE(whole.ok()) << whole.error();
        // One row at a time, uneven splits (16 leaves a last band of 3 rows), exactly the page,
        // and a band larger than the page.
        for (const int bandRows : {1, 5, 16, 67, 80}) {
            SCOPED_TRACE(std::string(c.name) + ", bands of " + std::to_string(bandRows) + " rows");
            // A new source for each save, so that its counts cover that save alone.
            PictureRows source(picture);
            RowStream rows = StreamOf(source, c, rowBytes * size_t(bandRows));
            const std::string path = dir.File("banded.tif");
            const Status saved = tiff::SaveSingleTiffRows(rows, path);
            ASSERT_TRUE(saved.ok()) << saved.error();
            EXPECT_EQ(ReadBytes(path), ReadBytes(wholePath));
            // Equal bytes do not show how the rows were fetched: they must be asked for in order,
            // 67 in total, and never more at once than a band holds.
            EXPECT_TRUE(source.inOrder);
            EXPECT_EQ(source.rowsGiven, 67);
            EXPECT_LE(source.largestCall, bandRows);
        }
    }
}

TEST(SingleTiffRows, ASourceThatFailsMidwayLeavesNoFileAndKeepsTheOldOne) {
    ScratchDir dir;
    const std::string path = dir.File("page.tif");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    ASSERT_TRUE(testsupport::WriteBytes(path, old));
    const Image picture = GradientPicture(301, 67);
    for (const CompressionCase& c : kCompressions) {
        SCOPED_TRACE(c.name);
        PictureRows source(picture, 2);
        // Ten rows to a band keep the 67-row page from fitting into one, so the source can fail
        // with part of the page already given.
        RowStream rows = StreamOf(source, c, 301 * 3 * 10);
        const Status saved = tiff::SaveSingleTiffRows(rows, path);
        EXPECT_FALSE(saved.ok());
        EXPECT_NE(saved.error().find("rows could not be had"), std::string::npos) << saved.error();
        // The old bytes must survive, and the folder listing also catches a partial file left
        // under another name. The next compression saves to the same path and relies on both.
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(dir.List(), std::vector<std::string>{"page.tif"});
    }
}

}  // namespace
}  // namespace writertest
