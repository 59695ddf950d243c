// What a page asks of the run's memory before it is drawn: its format's factor times the page's
// pixels, the larger one of WebP and AVIF keeping every pixel, a page held whole for a colour
// step or a rotation, a third more when the rows carry alpha for a format that keeps it, and
// WebP's measured peak for its alpha plane.
#include "job/PageMemory.h"

#include <gtest/gtest.h>

#include "common/OutputFormats.h"
#include "engine/imgconv.h"

namespace {

namespace formats = common::formats;

constexpr int kSide = 1000;  // a million pixels: the estimate is the worker's own and the factor
constexpr uint64_t kMillion = uint64_t{kSide} * kSide;

TEST(PageMemory, LosslessWebpAndAvifAskForMoreAndAWholePageForAtLeastFourBytes) {
    settings::ConvertSettings lossy;
    settings::ConvertSettings lossless;
    lossless.webpLossless = lossless.avifLossless = lossless.jxlLossless = 1;
    for (const int format : {ICF_WEBP, ICF_AVIF}) {
        EXPECT_GT(job::PageMemoryEstimate(format, lossless, kSide, kSide),
                  job::PageMemoryEstimate(format, lossy, kSide, kSide) + kMillion * 2)
            << format;
    }
    // JPEG XL's lossy factor covers its lossless pages; a PNG page has no lossless choice.
    EXPECT_EQ(job::PageMemoryEstimate(ICF_JXL, lossless, kSide, kSide),
              job::PageMemoryEstimate(ICF_JXL, lossy, kSide, kSide));
    EXPECT_EQ(job::PageMemoryEstimate(ICF_PNG, lossless, kSide, kSide),
              job::PageMemoryEstimate(ICF_PNG, lossy, kSide, kSide));

    settings::ConvertSettings turned;
    turned.angle = 90;
    EXPECT_GE(job::PageMemoryEstimate(ICF_PNG, turned, kSide, kSide),
              job::kWorkerOwnMemory + 4 * kMillion);
    EXPECT_LT(job::PageMemoryEstimate(ICF_PNG, lossy, kSide, kSide),
              job::kWorkerOwnMemory + kMillion);
}

TEST(PageMemory, TransparentPagesCountTheirFourthByteWhereTheFormatKeepsIt) {
    settings::ConvertSettings white;
    settings::ConvertSettings clear;
    clear.background = settings::kTransparentBackground;
    settings::ConvertSettings coloured;
    coloured.background = 0x3366CC;
    constexpr int kWidth = 5100;
    constexpr int kHeight = 6600;  // a Letter page at 600 dpi
    const double pixels = double(kWidth) * kHeight;
    for (const int code : {ICF_PNG, ICF_TIF, ICF_TGA, ICF_AVIF, ICF_JXL}) {
        SCOPED_TRACE(code);
        const double factor = formats::RowOfEngineCode(code)->peakBytesPerPixel;
        const uint64_t base = job::PageMemoryEstimate(code, white, kWidth, kHeight);
        EXPECT_NEAR(double(job::PageMemoryEstimate(code, clear, kWidth, kHeight) - base),
                    pixels * factor / 3, 2.0);
        EXPECT_EQ(job::PageMemoryEstimate(code, coloured, kWidth, kHeight), base);
    }
    // WebP's lossy alpha plane goes through its lossless coder: 742 MiB measured for this page.
    EXPECT_GT(job::PageMemoryEstimate(ICF_WEBP, clear, kWidth, kHeight), uint64_t{742} << 20);
    // Formats without alpha draw such pages on white: nothing more.
    for (const int code : {ICF_JPG, ICF_BMP, ICF_GIF, ICF_JP2}) {
        EXPECT_EQ(job::PageMemoryEstimate(code, clear, kWidth, kHeight),
                  job::PageMemoryEstimate(code, white, kWidth, kHeight))
            << code;
    }
}

}  // namespace
