// The memory a render worker asks for before it draws a page: the format's factor times the
// page's pixels, a third more when the page's rows carry alpha for a format that keeps it, and
// WebP's measured peak for its alpha plane.

#include <gtest/gtest.h>

#include "common/OutputFormats.h"
#include "engine/imgconv.h"
#include "job/PageMemory.h"

namespace {

namespace formats = common::formats;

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
