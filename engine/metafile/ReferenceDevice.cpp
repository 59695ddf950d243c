#include "engine/metafile/ReferenceDevice.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace engine::metafile {

namespace {

std::mutex gDeviceMutex;
ReferenceDevice gDevice;

// size x millimetres x 100 / pixels, in 0.01 mm. The product of size and millimetres is
// formed in 64 bits so that large drawings cannot wrap; the scale and the division are done
// in double and the quotient truncated toward zero.
int32_t HundredthsOfMillimetre(int32_t size, int32_t millimetres, int32_t pixels) {
    const int64_t product = int64_t{size} * int64_t{millimetres};
    const double value = std::trunc(double(product) * 100.0 / double(pixels));
    constexpr double kMax = double(std::numeric_limits<int32_t>::max());
    constexpr double kMin = double(std::numeric_limits<int32_t>::min());
    return value > kMax   ? std::numeric_limits<int32_t>::max()
           : value < kMin ? std::numeric_limits<int32_t>::min()
                          : int32_t(value);
}

}  // namespace

bool SetMetafileReferenceDevice(const ReferenceDevice& device) {
    if (!device.IsValid()) {
        return false;
    }
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    gDevice = device;
    return true;
}

ReferenceDevice MetafileReferenceDevice() {
    std::lock_guard<std::mutex> lock(gDeviceMutex);
    return gDevice;
}

MetafileRect FrameRect(int32_t width, int32_t height, const ReferenceDevice& device) {
    MetafileRect frame;
    frame.right = HundredthsOfMillimetre(width, device.widthMillimetres, device.widthPixels);
    frame.bottom = HundredthsOfMillimetre(height, device.heightMillimetres, device.heightPixels);
    return frame;
}

}  // namespace engine::metafile
