#pragma once

#include "engine/kit/Image.h"
#include "engine/kit/Status.h"

namespace engine::kit {

// Turns the picture into an 8-bit one with the identity gray palette; each pixel becomes
// (306 R + 601 G + 117 B) >> 10 of its colour.
Status GrayScale(Image& image);

}  // namespace engine::kit
