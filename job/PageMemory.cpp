#include "job/PageMemory.h"

#include <algorithm>
#include <cmath>

#include "common/OutputFormats.h"

namespace job {
namespace {

namespace formats = common::formats;

// A page held whole as the engine's picture (three bytes a pixel) and the copy a colour step
// or a rotation makes of it.
constexpr double kWholePageBytesPerPixel = 4.0;

// WebP and AVIF keeping every pixel take more than their lossy factor (WebP's lossless coder
// works on its own ARGB copy of the page and its transforms): measured as the table's factors.
// JPEG XL takes less lossless than lossy, which its factor covers.
struct LosslessRow {
    formats::Format format;
    double bytesPerPixel;
};
constexpr LosslessRow kLosslessFactors[] = {{formats::Format::Webp, 13.75},
                                            {formats::Format::Avif, 7.25}};

double LosslessFactor(const formats::FormatRow& row, const settings::ConvertSettings& settings) {
    const settings::LossyFields lossy = settings::LossyFieldsOf(row.id);
    if (lossy.lossless == nullptr || settings.*lossy.lossless == 0) {
        return 0.0;
    }
    for (const auto& [format, bytesPerPixel] : kLosslessFactors) {
        if (format == row.id) {
            return bytesPerPixel;
        }
    }
    return 0.0;
}
// WebP codes a lossy page's alpha plane with its lossless coder, which holds the plane as ARGB
// and copies of it besides: 23 bytes a pixel in all (a 600-dpi Letter page took 742 MiB where
// the same page on white took 104 MiB).
constexpr double kWebpAlphaBytesPerPixel = 23.0;

uint64_t Bytes(double bytes) {
    bytes = std::ceil(bytes);
    return bytes >= 1.8e19 ? UINT64_MAX : static_cast<uint64_t>(bytes);
}

}  // namespace

uint64_t PageMemoryEstimate(int formatCode, const settings::ConvertSettings& settings, int width,
                            int height) {
    const formats::FormatRow* row = formats::RowOfEngineCode(formatCode);
    const double pixels = static_cast<double>(std::max(width, 0)) * std::max(height, 0);
    double perPixel = row ? std::max(row->peakBytesPerPixel, LosslessFactor(*row, settings))
                          : kWholePageBytesPerPixel;
    // The factors are measured in each format's default colour mode (true colour, but GIF's).
    const bool otherColours = row && !row->colourKey.empty() &&
                              !settings.Colour(row->id).empty() &&
                              settings.Colour(row->id) != row->defaultColour;
    const bool resized = settings.resize == 1 && settings.width > 0 && settings.height > 0;
    if (otherColours || settings.angle != 0 || resized) {
        perPixel = std::max(perPixel, kWholePageBytesPerPixel);
    }
    // Rows with alpha are four bytes a pixel where the factor counts three: the bands, and the
    // codecs' copies of the picture, grow by a third.
    if (settings.background == settings::kTransparentBackground && row && row->alpha) {
        perPixel *= 4.0 / 3.0;
        if (row->id == formats::Format::Webp) {
            perPixel = std::max(perPixel, kWebpAlphaBytesPerPixel);
        }
    }
    double bytes = static_cast<double>(kWorkerOwnMemory) + pixels * perPixel;
    if (resized) {
        bytes += static_cast<double>(settings.width) * settings.height * perPixel;
    }
    return Bytes(bytes);
}

std::string Mebibytes(uint64_t bytes) {
    const uint64_t mib = bytes / (uint64_t{1} << 20) + (bytes % (uint64_t{1} << 20) != 0 ? 1 : 0);
    return std::to_string(mib) + " MiB";
}

std::string PageExceedsMemoryLimit(int page, uint64_t needs, uint64_t limit) {
    return "page " + std::to_string(page) + " needs about " + Mebibytes(needs) +
           " of memory, the limit is " + Mebibytes(limit);
}

}  // namespace job
