// MuPDF makes every image of an XPS page with fz_new_image_from_buffer, which the linker sends
// here (--wrap, see the CMakeLists.txt). A JPEG XR picture is decoded with jxrlib and handed to
// MuPDF as an image of the same size and resolution (MuPDF sizes an image brush by the image's
// resolution); everything else goes on to MuPDF's own loaders. A picture that cannot be
// decoded throws a MuPDF error with the reason, which MuPDF turns into a warning for the page.

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include <mupdf/fitz.h>

#include "render/pagerip/JxrImage.h"

extern "C" fz_image* __real_fz_new_image_from_buffer(fz_context* ctx, fz_buffer* buffer);
extern "C" fz_image* __wrap_fz_new_image_from_buffer(fz_context* ctx, fz_buffer* buffer);

namespace render::pagerip {
namespace {

// MuPDF keeps resolutions as whole dots per inch; an unknown one is taken as 96, as MuPDF's own
// loaders take it.
int WholeDpi(double dpi) {
    return dpi >= 0.5 && dpi < 1e6 ? int(std::lround(dpi)) : 96;
}

// Plain values only from here on: MuPDF's errors unwind by longjmp.
fz_image* ImageFromPicture(fz_context* ctx, const JxrPicture& picture) {
    fz_colorspace* space = picture.colorants == 1   ? fz_device_gray(ctx)
                           : picture.colorants == 4 ? fz_device_cmyk(ctx)
                                                    : fz_device_rgb(ctx);
    fz_pixmap* pixmap = fz_new_pixmap(ctx, space, picture.width, picture.height, nullptr,
                                      picture.alpha ? 1 : 0);
    fz_image* image = nullptr;
    fz_var(image);
    fz_try(ctx) {
        const size_t rowBytes = size_t(picture.width) * size_t(pixmap->n);
        for (int y = 0; y < picture.height; ++y) {
            memcpy(pixmap->samples + size_t(y) * size_t(pixmap->stride),
                   picture.samples.data() + size_t(y) * rowBytes, rowBytes);
        }
        pixmap->xres = WholeDpi(picture.xDpi);
        pixmap->yres = WholeDpi(picture.yDpi);
        image = fz_new_image_from_pixmap(ctx, pixmap, nullptr);
    }
    fz_always(ctx) {
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return image;
}

}  // namespace
}  // namespace render::pagerip

fz_image* __wrap_fz_new_image_from_buffer(fz_context* ctx, fz_buffer* buffer) {
    using namespace render::pagerip;
    if (!buffer || !IsJxr(buffer->data, buffer->len)) {
        return __real_fz_new_image_from_buffer(ctx, buffer);
    }
    // The picture lives on the heap so that a MuPDF error thrown below skips no destructor
    // that matters: it is freed on every path before MuPDF may throw.
    auto* picture = new (std::nothrow) JxrPicture;
    std::string* why = new (std::nothrow) std::string;
    bool decoded = false;
    if (picture && why) {
        try {
            decoded = DecodeJxr(buffer->data, buffer->len, picture, why);
        } catch (...) {
            *why = "out of memory while decoding a JPEG XR image";
        }
    }
    char message[256] = "out of memory while decoding a JPEG XR image";
    if (why && !decoded) {
        fz_strlcpy(message, why->c_str(), sizeof message);
    }
    delete why;
    if (!decoded) {
        delete picture;
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", message);
    }
    fz_image* image = nullptr;
    fz_var(image);
    fz_try(ctx) {
        image = ImageFromPicture(ctx, *picture);
    }
    fz_always(ctx) {
        delete picture;
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return image;
}
