#include "job/EngineOptions.h"

#include <string>

#include "common/OutputFormats.h"
#include "common/ProductWords.h"
#include "common/Text.h"
#include "settings/ProfileKeys.h"

namespace job {
namespace {

// The colour mode of a format; null for a format without a colour choice and unknown codes.
const std::string* ColourField(int formatCode, const settings::ConvertSettings& s) {
    const common::formats::FormatRow* row = common::formats::RowOfEngineCode(formatCode);
    if (row == nullptr || row->colourKey.empty()) {
        return nullptr;
    }
    return &s.Colour(row->id);
}

}  // namespace

ColourDepth ColourModeDepth(std::string_view colourName) {
    namespace colour = common::words::colour;
    struct Entry {
        const char* name;
        ColourDepth depth;
    };
    static constexpr Entry kTable[] = {
        {colour::kTrueColour, {24, false}}, {colour::k256Colours, {8, false}},
        {colour::k256Grays, {8, true}},     {colour::k16Colours, {4, false}},
        {colour::k16Grays, {4, true}},      {colour::kBlackWhite, {1, false}}};
    for (const Entry& entry : kTable) {
        if (common::EqualsIgnoringCase(colourName, entry.name)) {
            return entry.depth;
        }
    }
    return {};
}

int CompressionCode(int compressIndex) {
    static constexpr int kCodes[] = {0, 1, 6, 2, 3, 5, 4};
    if (compressIndex < 0 || compressIndex >= static_cast<int>(std::size(kCodes))) {
        return 2;
    }
    return kCodes[compressIndex];
}

std::vector<EngineOption> EngineOptionsFor(int formatCode, const settings::ConvertSettings& s) {
    std::vector<EngineOption> options;
    if (s.resize == 1 && s.fit != settings::ResizeFit::Exact) {
        // A box, or one side that holds while the other follows the page.
        using settings::ResizeFit;
        options.push_back({ICO_FIT, 1});
        options.push_back({ICO_FIT_ENLARGE, s.fitEnlarge});
        if (s.fit != ResizeFit::Height) {
            options.push_back({ICO_WIDTH, s.width});
        }
        if (s.fit != ResizeFit::Width) {
            options.push_back({ICO_HEIGHT, s.height});
        }
    } else if (s.resize == 1) {
        options.push_back({ICO_WIDTH, s.width});
        options.push_back({ICO_HEIGHT, s.height});
    }
    if (s.angle > 0) {
        options.push_back({ICO_ANGLE, s.angle});
    }
    options.push_back({ICO_XDPI, s.xdpi});
    options.push_back({ICO_YDPI, s.ydpi});
    options.push_back({ICO_FORMAT, formatCode});
    const common::formats::FormatRow* formatRow = common::formats::RowOfEngineCode(formatCode);
    if (formatCode == ICF_TIF) {
        options.push_back({ICO_COMPRESSION, CompressionCode(s.compress)});
        options.push_back({ICO_QUALITY, s.TJQu});
    } else if (formatRow && formatRow->jpegQuality) {
        // JPEG's quality; for JPEG 2000 the engine takes it as the rate.
        options.push_back({ICO_QUALITY, s.JQu});
    } else if (formatRow) {
        if (const settings::LossyFields lossy = settings::LossyFieldsOf(formatRow->id); lossy.quality) {
            options.push_back({ICO_QUALITY, s.*lossy.quality});
            options.push_back({ICO_LOSSLESS, s.*lossy.lossless});
        }
    }
    const std::string* colour = ColourField(formatCode, s);
    const ColourDepth depth = ColourModeDepth(colour ? *colour : std::string_view());
    if (depth.gray) {
        options.push_back({ICO_GRAYSCALE, 1});
    }
    // Black and white other than by the nearer colour.
    if (depth.bpp == 1 && s.threshold != settings::kThresholdNearest) {
        options.push_back({ICO_THRESHOLD, s.threshold});
    }
    if (depth.bpp == 1 && s.dither != 0) {
        options.push_back({ICO_DITHER, s.dither});
    }
    if (s.metadata == 1) {
        options.push_back({ICO_METADATA, 1});
    }
    options.push_back({ICO_BPP, depth.bpp});
    return options;
}

void SetEngineOptions(ImgConvHandle handle, int formatCode, const settings::ConvertSettings& s) {
    for (const EngineOption& option : EngineOptionsFor(formatCode, s)) {
        ImgConv_SetOption(handle, option.code, nullptr, option.value, nullptr);
    }
}

}  // namespace job
