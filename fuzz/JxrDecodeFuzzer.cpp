// The renderer's JPEG XR decoder (jxrlib underneath) on arbitrary bytes, as a document's image
// part would hand them over. Besides the sanitizers' own checks: a decoded picture holds
// exactly the samples its size and format call for, and a refusal names its reason. The
// pictures are bounded far below the renderer's own limit so that runs stay quick.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "render/pagerip/JxrImage.h"

namespace {
volatile unsigned gTouched = 0;  // every sample is read into it
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzsupport::Require;
    render::pagerip::JxrPicture picture;
    std::string why;
    if (!render::pagerip::DecodeJxr(data, size, &picture, &why, size_t{16} << 20)) {
        Require(!why.empty(), "a refusal names its reason");
        Require(picture.samples.empty(), "a refused picture holds no samples");
        return 0;
    }
    const size_t samples = size_t(picture.colorants) + (picture.alpha ? 1 : 0);
    Require(picture.width > 0 && picture.height > 0, "a decoded picture has a size");
    Require(picture.colorants == 1 || picture.colorants == 3 || picture.colorants == 4,
            "a decoded picture is gray, colour or CMYK");
    Require(picture.samples.size() == size_t(picture.width) * size_t(picture.height) * samples,
            "a decoded picture holds every sample");
    // Every sample is read, so that one past what was written shows up under the sanitizers.
    unsigned sum = 0;
    for (const unsigned char sample : picture.samples) {
        sum += sample;
    }
    gTouched = sum;
    return 0;
}
