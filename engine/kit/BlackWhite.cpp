/*
 * Makes a 1-bit picture from a palette or 24-bit one. ToBlackWhite hands an inactive rule straight
 * to ReduceColours; otherwise GrayLevels flattens the picture to one gray byte per pixel,
 * OtsuThreshold may derive the threshold from a histogram of those bytes, and Decide turns each
 * into 0 or 1. The gray and decision buffers have no row padding and share the index y * width +
 * x, in the image's stored row order. The decisions are packed into a separate Image that replaces
 * the caller's picture only at the end.
 */
#include "engine/kit/BlackWhite.h"

#include <algorithm>

#include "engine/kit/ColourReduction.h"

namespace engine::kit {
namespace {

constexpr int kDefaultThreshold = 128;

// The weights add up to 1024, so the shift by 10 maps white to exactly 255 and the result cannot
// overflow a byte. Pure red gives 306 * 255 >> 10 = 76.
uint8_t GrayOf(const Rgbq& colour) {
    return uint8_t(
        (306 * uint32_t(colour.red) + 601 * uint32_t(colour.green) + 117 * uint32_t(colour.blue)) >>
        10);
}

// The gray level of every pixel, row after stored row.
std::vector<uint8_t> GrayLevels(const Image& image) {
    const int width = image.Width();
    std::vector<uint8_t> levels(size_t(width) * size_t(image.Height()));
    // Palette grays are worked out once here, not per pixel. An index past the end of a short
    // palette finds the initial 0 and counts as black.
    std::array<uint8_t, 256> paletteGray{};
    if (image.IsPalette()) {
        const std::vector<Rgbq>& palette = image.Palette();
        for (size_t i = 0; i < palette.size() && i < paletteGray.size(); ++i) {
            paletteGray[i] = GrayOf(palette[i]);
        }
    }
    uint8_t* out = levels.data();
    for (int y = 0; y < image.Height(); ++y) {
        if (image.Bpp() == 24) {
            const uint8_t* src = image.Row(y);
            for (int x = 0; x < width; ++x, src += 3) {
                *out++ = GrayOf(Rgbq{src[0], src[1], src[2], 0});
            }
        } else {
            for (int x = 0; x < width; ++x) {
                *out++ = paletteGray[image.PixelIndex(x, y)];
            }
        }
    }
    return levels;
}

// The 8 x 8 Bayer matrix, 0..63.
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

// 1 (white) or 0 (black) for every pixel.
std::vector<uint8_t> Decide(const std::vector<uint8_t>& levels, int width, int height,
                            int threshold, Dither dither) {
    std::vector<uint8_t> white(levels.size());
    switch (dither) {
        case Dither::None:
            // Threshold 0 turns every pixel white, and 256 turns every pixel black, since no level
            // reaches it.
            for (size_t i = 0; i < levels.size(); ++i) {
                white[i] = levels[i] >= threshold ? 1 : 0;
            }
            break;
        case Dither::Ordered:
            // The pattern moves the threshold over the whole scale, centred on it, so that a
            // gray level becomes its own share of white pixels.
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const size_t i = size_t(y) * size_t(width) + size_t(x);
                    // Matrix values 0..63 become shifts in steps of 4, symmetric about zero. With
                    // threshold 128, level 64 is white where the shift is at most -64, which holds
                    // for matrix values 0..15: 16 of 64 cells, a quarter. Level 0 stays all black
                    // and level 255 all white.
                    const int shift = (2 * int(kBayer[y & 7][x & 7]) + 1) * 2 - 128;  // -126..126
                    white[i] = int(levels[i]) >= threshold + shift ? 1 : 0;
                }
            }
            break;
        case Dither::FloydSteinberg: {
            // Errors in sixteenths, for this row and the next.
            std::vector<int> current(size_t(width) + 2);
            // Pixel x lives at index x + 1. The spare cell at each end takes the error pushed past
            // the row's edges, so the loop needs no bounds checks.
            std::vector<int> next(size_t(width) + 2);
            for (int y = 0; y < height; ++y) {
                // After the swap this buffer still holds the errors of the row just finished,
                // which must not leak into the row below.
                std::fill(next.begin(), next.end(), 0);
                for (int x = 0; x < width; ++x) {
                    const size_t i = size_t(y) * size_t(width) + size_t(x);
                    const int value = int(levels[i]) + current[size_t(x) + 1] / 16;
                    const bool on = value >= threshold;
                    white[i] = on ? 1 : 0;
                    // The shares 7, 3, 5 and 1 add up to 16, so the whole error is passed on. With
                    // threshold 128, a level of 100 goes black with error 100; its right neighbour
                    // gains 700 / 16 = 43, so another 100 there becomes 143 and goes white with
                    // error -112.
                    const int error = value - (on ? 255 : 0);
                    current[size_t(x) + 2] += error * 7;
                    next[size_t(x)] += error * 3;
                    next[size_t(x) + 1] += error * 5;
                    next[size_t(x) + 2] += error;
                }
                std::swap(current, next);
            }
            break;
        }
    }
    return white;
}

}  // namespace

// Running sums give both class means at each t without a second pass. The weights stay raw counts,
// because dividing by the total would scale every candidate alike.
int OtsuThreshold(const std::array<uint64_t, 256>& histogram) {
    double total = 0;
    double weightedSum = 0;
    for (int level = 0; level < 256; ++level) {
        total += double(histogram[size_t(level)]);
        weightedSum += double(level) * double(histogram[size_t(level)]);
    }
    double below = 0;
    double belowSum = 0;
    double best = -1;
    int threshold = kDefaultThreshold;
    // t splits the levels into [0, t) and [t, 255].
    for (int t = 1; t < 256; ++t) {
        below += double(histogram[size_t(t - 1)]);
        belowSum += double(t - 1) * double(histogram[size_t(t - 1)]);
        const double above = total - below;
        if (below == 0 || above == 0) {
            continue;
        }
        const double difference = belowSum / below - (weightedSum - belowSum) / above;
        const double between = below * above * difference * difference;
        // The strict comparison keeps the lowest t among equals: with equal counts at levels 10
        // and 200 only, t = 11 to 200 all tie and 11 is returned.
        if (between > best) {
            best = between;
            threshold = t;
        }
    }
    return threshold;
}

Status ToBlackWhite(Image& image, const BlackWhiteRule& rule) {
    if (!image.IsValid()) {
        return image.Fail("ToBlackWhite: no picture");
    }
    if (!rule.Active()) {
        ReduceColours(image, 1);
        return Status::Ok();
    }
    const int width = image.Width();
    const int height = image.Height();
    const std::vector<uint8_t> levels = GrayLevels(image);
    // Other values are clamped, so 300 becomes 256 without starting Otsu's method; that test below
    // looks at the rule's own value, not the clamped one.
    int threshold = rule.threshold == BlackWhiteRule::kNearest ? kDefaultThreshold
                                                               : std::clamp(rule.threshold, 0, 256);
    if (rule.threshold == BlackWhiteRule::kOtsu) {
        std::array<uint64_t, 256> histogram{};
        for (const uint8_t level : levels) {
            ++histogram[level];
        }
        threshold = OtsuThreshold(histogram);
    }
    const std::vector<uint8_t> white = Decide(levels, width, height, threshold, rule.dither);

    Image result;
    if (Status s = result.Create(width, height, 1); !s) {
        return image.Fail(s.error());
    }
    result.SetImportantColours(2);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = result.Row(y);
        const uint8_t* on = white.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            if (on[x] != 0) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Only white
                // bits are written, so black relies on the new rows starting at zero.
                row[x >> 3] |= uint8_t(0x80 >> (x & 7));
            }
        }
    }
    image.TakePicture(std::move(result));
    return Status::Ok();
}

}  // namespace engine::kit
