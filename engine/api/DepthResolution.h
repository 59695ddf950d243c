#pragma once

#include "engine/api/Converter.h"

namespace engine::api {

// Turns the requested depth, the format and the gray flag into the palette depth the writers
// reduce to (0: keep the loaded depth; 1, 4 or 8) and sets the working depth to 24. A JPEG run
// asked for 8 bits turns the gray flag on, and it stays on for the instance.
void ResolveDepths(CImgConverter& converter);

}  // namespace engine::api
