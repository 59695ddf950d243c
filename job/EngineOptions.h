#pragma once

#include <string_view>
#include <vector>

#include "engine/imgconv.h"
#include "settings/ConvertSettings.h"

namespace job {

// One numeric engine option (ICO_*) and its value.
struct EngineOption {
    int code = 0;
    int value = 0;
    bool operator==(const EngineOption&) const = default;
};

// A colour-mode name turned into bits per pixel and the gray flag. Names are compared without
// regard to case; an unknown name (or none) is true colour.
struct ColourDepth {
    int bpp = 24;
    bool gray = false;
};
ColourDepth ColourModeDepth(std::string_view colourName);

// The engine's TIFF compression code for an index of the compression list
// (common::words::compression::kNames); JPEG for any other index.
int CompressionCode(int compressIndex);

// Every option the settings give an engine run for `formatCode`, in the order they are set:
// size, angle, resolution, format, the format's own options, the gray flag, full metadata,
// the depth.
std::vector<EngineOption> EngineOptionsFor(int formatCode, const settings::ConvertSettings& s);

// Sets EngineOptionsFor(formatCode, s) on the handle.
void SetEngineOptions(ImgConvHandle handle, int formatCode, const settings::ConvertSettings& s);

}  // namespace job
