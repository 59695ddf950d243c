#pragma once

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::kit {

// Nearest-neighbour resize to newWidth x newHeight; palette pictures keep their palette.
Status Resample(Image& image, int newWidth, int newHeight);

}  // namespace engine::kit
