#pragma once

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::kit {

inline constexpr const char* kDecreaseBppError = "DecreaseBpp: target BPP greater than source BPP";

// Re-codes the picture at 1, 4 or 8 bits against `table` (`entryCount` entries), or against
// the kit's standard palette when `table` is null. Each pixel takes the nearest entry (least
// sum of squared channel differences; the first exact match wins; ties go to the lower index).
Status DecreaseBpp(Image& image, int bpp, const Rgbq* table, int entryCount);

}  // namespace engine::kit
