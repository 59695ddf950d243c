// What a page asks of the run's memory before it is drawn: its format's factor, the larger one
// of WebP and AVIF keeping every pixel, and a page held whole for a colour step or a rotation.
#include "job/PageMemory.h"

#include <gtest/gtest.h>

#include "engine/imgconv.h"

namespace {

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

}  // namespace
