#pragma once

#include <cstdint>

namespace engine::metafile {

// The display a metafile is made for: its size in pixels and in millimetres. The engine has
// no screen of its own, so it assumes a 96-dpi screen of 1920 x 1080 pixels, 508 x 286 mm,
// unless told otherwise.
struct ReferenceDevice {
    int32_t widthPixels = 1920;
    int32_t heightPixels = 1080;
    int32_t widthMillimetres = 508;
    int32_t heightMillimetres = 286;

    bool IsValid() const {
        return widthPixels > 0 && heightPixels > 0 && widthMillimetres > 0 && heightMillimetres > 0;
    }
};

// The reference device used by every metafile written from now on, in the whole process.
// An invalid device (any size not greater than 0) is refused and false returned.
bool SetMetafileReferenceDevice(const ReferenceDevice& device);
ReferenceDevice MetafileReferenceDevice();

// A rectangle as metafiles store it: left, top, right, bottom.
struct MetafileRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    friend bool operator==(const MetafileRect&, const MetafileRect&) = default;
};

// The picture frame in 0.01 mm of a drawing `width` x `height` pixels on `device`:
// right = width x widthMillimetres x 100 / widthPixels, bottom alike, truncated toward zero.
MetafileRect FrameRect(int32_t width, int32_t height, const ReferenceDevice& device);

}  // namespace engine::metafile
