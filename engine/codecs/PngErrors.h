#pragma once

#include <png.h>

namespace engine::codecs::png {

// libpng handlers that keep messages off stderr: errors keep their text in the buffer handed
// to png_create_*_struct as error pointer and jump back to png_jmpbuf(); warnings are dropped.
struct ErrorText {
    char text[200] = {};
};

[[noreturn]] void OnError(png_structp png, png_const_charp message);
void OnWarning(png_structp png, png_const_charp message);

}  // namespace engine::codecs::png
