#pragma once

#include "engine/api/Converter.h"

namespace engine::api {

// Appends `path` (made absolute; null is taken as an empty entry) to the instance's inputs and
// makes `inputType` the type every input of the instance is loaded with.
void AddInput(CImgConverter& converter, const char* path, int inputType);

// Appends pixels in memory to the instance's inputs, after checking them (the text of what is
// wrong with them, else empty). Their resolution becomes the instance's unless ICO_XDPI or
// ICO_YDPI was given.
std::string AddPixels(CImgConverter& converter, const codecs::PixelInput& pixels, int xDpi,
                      int yDpi);

// Sets the option `code` from `text` or `value`, as the option codes of imgconv.h define it.
// Unknown codes change nothing. A value the option refuses changes nothing either: the text of
// why is returned, else empty.
std::string ApplyOption(CImgConverter& converter, int code, const char* text, int value);

}  // namespace engine::api
