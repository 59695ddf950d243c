#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/kit/Image.h"
#include "engine/kit/ZeroedBuffer.h"

namespace engine::codecs {

// A picture's pixels as the newer codecs take them: top row first, rows packed without padding,
// 8 bits a sample. Pictures with a gray palette become one gray sample a pixel when the format
// has gray (`keepGray`); every other picture three samples, in the order asked for. The buffer's
// allocation can fail (std::bad_alloc, as with every picture the kit allocates).
class TopDownPixels {
public:
    enum class Order { kRgb, kBgr };

    TopDownPixels(const kit::Image& image, Order order, bool keepGray);

    bool Gray() const { return channels_ == 1; }
    int Channels() const { return channels_; }
    size_t RowBytes() const { return rowBytes_; }
    const uint8_t* Data() const { return pixels_.data(); }
    uint8_t* Data() { return pixels_.data(); }

private:
    int channels_ = 3;
    size_t rowBytes_ = 0;
    kit::ZeroedBuffer pixels_;
};

// Pictures the newer writers store as one gray channel: palette pictures whose every entry is
// a shade of gray.
bool IsGrayPicture(const kit::Image& image);

}  // namespace engine::codecs
