/*
 * Decodes a JPEG held in memory into a bottom-up picture, 8-bit gray with a palette or 24-bit
 * blue, green, red. DecodeJpeg reads the header, creates the picture from it, then pulls scanlines
 * one at a time, passing CMYK rows through a side buffer. Fatal library errors jump back to its
 * setjmp, while warnings only set flags that are weighed after the last row. The caller's image is
 * replaced only after a complete decode.
 */
#include <vector>

#include "engine/codecs/Decoders.h"
#include "engine/codecs/JpegErrors.h"

namespace engine::codecs {

using kit::Image;
using kit::Rgbq;
using kit::Status;

namespace {

bool HasJpegSignature(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

void SetGrayRamp(Image& picture) {
    auto& palette = picture.Palette();
    palette.assign(256, Rgbq{});
    for (size_t i = 0; i < palette.size(); ++i) {
        const auto level = static_cast<uint8_t>(i);
        palette[i] = Rgbq{level, level, level, 0};
    }
}

// CMYK rows (Adobe files store the inks inverted) to blue, green, red.
void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
        // From here on the four values are light let through, not ink: 255 means no ink, 0 full
        // ink.
        const int c = inverted ? cmyk[0] : 255 - cmyk[0];
        const int m = inverted ? cmyk[1] : 255 - cmyk[1];
        const int y = inverted ? cmyk[2] : 255 - cmyk[2];
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        // Yellow ink holds back blue, so y sets blue. Adding 127 rounds to nearest: 128 and 128
        // give 16511 / 255 = 64.
        bgr[0] = static_cast<uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<uint8_t>((c * k + 127) / 255);
    }
}

// A progressive file that ends between two scans gives a picture without the later scans'
// detail. Every coefficient has had all its bits once its last refinement scan was read.
bool MissesScans(const jpeg_decompress_struct& info) {
    if (!info.progressive_mode || info.coef_bits == nullptr) {
        return false;
    }
    for (int c = 0; c < info.num_components; ++c) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            // An entry is -1 while no scan has brought the coefficient and above 0 while low bits
            // are outstanding; 0 alone means finished.
            if (info.coef_bits[c][k] != 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

Status DecodeJpeg(const uint8_t* data, size_t size, Image& out) {
    if (!HasJpegSignature(data, size)) {
        return Status::Fail("JPEG: not a JPEG file");
    }
    Image picture;
    Status created;
    std::vector<uint8_t> cmykRow;

    jpeg_decompress_struct info{};
    jpeg::ErrorManager errors;
    info.err = jpeg::Install(errors);
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return Status::Fail(std::string("JPEG: ") + errors.message);
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);

    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // The library turns YCCK into CMYK but not CMYK into RGB, so that last step is left to
    // CmykToBgr.
    info.out_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
    // Checked before the library sets up its own buffers for the picture.
    created = picture.Create(int(info.image_width), int(info.image_height), gray ? 8 : 24);
    if (!created) {
        jpeg_destroy_decompress(&info);
        return Status::Fail("JPEG: " + created.error());
    }
    if (gray) {
        SetGrayRamp(picture);
    }
    jpeg_start_decompress(&info);
    if (cmyk) {
        cmykRow.resize(size_t(info.output_width) * 4);
    }
    while (info.output_scanline < info.output_height) {
        // The read advances output_scanline, so the target is worked out before it: in a picture
        // of 100 rows, scanline 0 goes to Row(99).
        uint8_t* target = picture.Row(picture.Height() - 1 - int(info.output_scanline));
        JSAMPROW row = cmyk ? cmykRow.data() : target;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            break;
        }
        if (cmyk) {
            CmykToBgr(cmykRow.data(), target, picture.Width(), info.saw_Adobe_marker != 0);
        }
    }
    // Settled before jpeg_finish_decompress, which releases the memory behind coef_bits. Ended
    // input alone does not fail a file that has all its scans.
    const bool complete = info.output_scanline == info.output_height && !errors.dataMissing &&
                          !(errors.inputEnded && MissesScans(info));
    if (complete) {
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    if (!complete) {
        return Status::Fail("JPEG: the file is cut short or damaged");
    }
    out.TakePicture(std::move(picture));
    return Status::Ok();
}

}  // namespace engine::codecs
