// One reader of the engine's input files on arbitrary bytes. Built once per reader: the
// build names the decoder in VELLORA_FUZZ_DECODER (engine::codecs::DecodePng, ...).
//
// Besides the sanitizers' own checks: a successful decode yields a picture the rest of the
// engine can rely on, and a failed one leaves the target image exactly as it was.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzScratch.h"
#include "engine/codecs/Decoders.h"
#include "engine/kit/Bmp.h"
#include "engine/kit/Image.h"

namespace {

using fuzzsupport::Require;

// The first and the last row are read, so that a buffer shorter than its rows shows up under
// the sanitizers here and not three steps later in a writer. (Reading every byte would cost
// a second per picture of the sizes a few bytes of RLE data can ask for.)
unsigned Touch(const engine::kit::Image& image) {
    unsigned sum = 0;
    for (int row : {0, image.Height() - 1}) {
        for (size_t i = 0; i < image.Stride(); ++i) {
            sum += image.Row(row)[i];
        }
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::kit::Image image;
    image.SetResolution(123, 45);
    const engine::kit::Status status = VELLORA_FUZZ_DECODER(data, size, image);
    if (!status) {
        Require(!status.error().empty(), "a failure names its reason");
        Require(!image.IsValid() && image.XDpi() == 123 && image.YDpi() == 45,
                "a failed decode leaves the image as it was");
        return 0;
    }
    Require(image.IsValid() && image.Width() > 0 && image.Height() > 0, "a picture");
    const int bpp = image.Bpp();
    Require(bpp == 1 || bpp == 4 || bpp == 8 || bpp == 24, "a depth of the kit");
    Require(image.Stride() * size_t(image.Height()) == image.BitsSize(), "rows fill the buffer");
    Require(image.Stride() >= (size_t(image.Width()) * size_t(bpp) + 7) / 8, "rows hold a line");
    Require(image.IsPalette() ? image.Palette().size() == (size_t{1} << bpp)
                              : image.Palette().empty(),
            "a full palette for palette depths only");
    volatile unsigned sink = Touch(image);
    (void)sink;
    return 0;
}
