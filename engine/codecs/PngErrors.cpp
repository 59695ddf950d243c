/*
 * Copies libpng's message into the caller's buffer, cut to 199 characters, because the long jump
 * then leaves the failed call for good.
 */
#include "engine/codecs/PngErrors.h"

#include <cstdio>

namespace engine::codecs::png {

void OnError(png_structp png, png_const_charp message) {
    auto* error = static_cast<ErrorText*>(png_get_error_ptr(png));
    if (error != nullptr) {
        std::snprintf(error->text, sizeof error->text, "%s", message != nullptr ? message : "");
    }
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

}  // namespace engine::codecs::png
