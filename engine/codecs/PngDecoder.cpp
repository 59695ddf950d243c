/*
 * Decodes a PNG file in memory into a 24-bit or palette picture through libpng. DecodePng owns
 * everything that needs destroying and sets the jump target; ReadPicture then chooses the
 * conversions, creates the picture and has libpng write into its rows, with a detour through a
 * side buffer for 2-bit indices. libpng's errors come back to DecodePng by longjmp, while a
 * picture that cannot be created is reported in ReadBuffers. The caller's image changes only when
 * everything has succeeded.
 */
#include <cstring>
#include <vector>

#include "engine/codecs/Decoders.h"
#include "engine/codecs/MemoryReader.h"
#include "engine/codecs/PngErrors.h"

namespace engine::codecs {

using kit::Image;
using kit::Rgbq;
using kit::Status;

namespace {

void ReadFromMemory(png_structp png, png_bytep target, size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // png_error does not return, so Take is reached only when the bytes asked for are there.
    if (count > reader->Remaining()) {
        png_error(png, "the file is cut short");
    }
    reader->Take(target, count);
}

// The kit depth a PNG file is read into, and what libpng has to do to get there.
struct Plan {
    int bpp = 24;
    bool palette = false;
    bool unpackTwoBit = false;  // 2-bit palette indices are widened to 4 bits by hand
};

Plan PlanFor(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    Plan plan;
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        plan.palette = true;
        // Depths 2 and 4 both become 4 bits. For 2-bit files png_set_packing makes libpng deliver
        // one index per byte, which PackTwoBitIndices then packs in pairs.
        plan.bpp = bitDepth == 1 ? 1 : bitDepth <= 4 ? 4 : 8;
        plan.unpackTwoBit = bitDepth == 2;
        if (plan.unpackTwoBit) {
            png_set_packing(png);
        }
        return plan;
    }
    // These requests change nothing in files without 16-bit samples or alpha. Alpha is dropped,
    // not blended with a background.
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) {
        // Gray samples are scaled to the full range, not just widened: a 2-bit 1 becomes 85. That
        // is why SetPalette can give gray pictures a plain 0 to 255 ramp.
        png_set_expand_gray_1_2_4_to_8(png);
        plan.bpp = 8;
    } else {
        png_set_bgr(png);
        plan.bpp = 24;
    }
    return plan;
}

void SetPalette(png_structp png, png_infop info, Image& picture, const Plan& plan) {
    if (!picture.IsPalette()) {
        return;
    }
    auto& palette = picture.Palette();
    // The palette gets its full size first, so indices without a colour in the file still have an
    // entry. A 2-bit file with 3 colours gets 16 entries, 13 of them left at the default.
    palette.assign(size_t{1} << picture.Bpp(), Rgbq{});
    if (!plan.palette) {
        for (size_t i = 0; i < palette.size(); ++i) {
            const auto level = static_cast<uint8_t>(i);
            palette[i] = Rgbq{level, level, level, 0};
        }
        return;
    }
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) != 0) {
        for (size_t i = 0; i < size_t(count) && i < palette.size(); ++i) {
            palette[i] = Rgbq{entries[i].blue, entries[i].green, entries[i].red, 0};
        }
    }
}

void PackTwoBitIndices(const std::vector<uint8_t>& indices, Image& picture) {
    const size_t width = size_t(picture.Width());
    for (int y = 0; y < picture.Height(); ++y) {
        const uint8_t* source = indices.data() + size_t(y) * width;
        uint8_t* row = picture.Row(picture.Height() - 1 - y);
        for (size_t x = 0; x < width; ++x) {
            const auto index = static_cast<uint8_t>(source[x] & 0x0F);
            // An even column sets the whole byte and so clears its low half; the odd column after
            // it adds that half. Indices 1, 2, 3 give 0x10, then 0x12, then 0x30 in the next byte.
            row[x >> 1] = static_cast<uint8_t>((x & 1) != 0 ? row[x >> 1] | index : index << 4);
        }
    }
}

// Buffers of one read. They live in the caller's frame: libpng leaves a failing read with a
// longjmp, which must not pass over anything that needs destroying.
struct ReadBuffers {
    std::vector<png_bytep> rowPointers;
    std::vector<uint8_t> indices;
    std::string failure;
};

bool CreatePicture(png_structp png, png_infop info, const Plan& plan, Image& picture,
                   std::string& failure) {
    // The Status lives in this function's frame, so it is destroyed before ReadPicture makes
    // further libpng calls that may jump.
    const Status created = picture.Create(int(png_get_image_width(png, info)),
                                          int(png_get_image_height(png, info)), plan.bpp);
    if (!created) {
        failure = created.error();
    }
    return created.ok();
}

// Reads the whole picture after png_read_info.
void ReadPicture(png_structp png, png_infop info, Image& picture, ReadBuffers& buffers) {
    const Plan plan = PlanFor(png, info);
    png_set_interlace_handling(png);
    // The conversions have to be requested before this call, which settles the row layout that the
    // buffers below must match.
    png_read_update_info(png, info);
    if (!CreatePicture(png, info, plan, picture, buffers.failure)) {
        return;
    }
    SetPalette(png, info, picture, plan);
    const size_t height = size_t(picture.Height());
    const size_t width = size_t(picture.Width());
    buffers.rowPointers.resize(height);
    if (plan.unpackTwoBit) {
        buffers.indices.resize(width * height);
        for (size_t y = 0; y < height; ++y) {
            buffers.rowPointers[y] = buffers.indices.data() + y * width;
        }
    } else {
        for (size_t y = 0; y < height; ++y) {
            // PNG rows run from the top while row 0 of the picture is its bottom, so the first
            // pointer is the highest stored row.
            buffers.rowPointers[y] = picture.Row(int(height - 1 - y));
        }
    }
    // Takes pointers to all rows at once, because an interlaced file returns to the same rows in
    // several passes.
    png_read_image(png, buffers.rowPointers.data());
    if (plan.unpackTwoBit) {
        PackTwoBitIndices(buffers.indices, picture);
    }
}

}  // namespace

Status DecodePng(const uint8_t* data, size_t size, Image& out) {
    // The size is tested first, as the signature check reads 8 bytes.
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        return Status::Fail("PNG: not a PNG file");
    }
    // These objects are declared before setjmp so that a jump back finds them alive and the return
    // destroys them as usual. A local with a destructor added between setjmp and the libpng calls
    // would break this.
    Image picture;
    ReadBuffers buffers;
    MemoryReader reader(data, size);
    png::ErrorText error;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, png::OnError, png::OnWarning);
    if (png == nullptr) {
        return Status::Fail("PNG: out of memory");
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Status::Fail("PNG: out of memory");
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Status::Fail(std::string("PNG: ") + error.text);
    }
    png_set_read_fn(png, &reader, ReadFromMemory);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Mutated files rarely keep their chunk checksums; the fuzzer is to reach what follows.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#endif
    png_read_info(png, info);
    ReadPicture(png, info, picture, buffers);
    png_destroy_read_struct(&png, &info, nullptr);
    // This failure came by a normal return, not a jump, so the struct has already been released
    // above.
    if (!buffers.failure.empty()) {
        return Status::Fail("PNG: " + buffers.failure);
    }
    out.TakePicture(std::move(picture));
    return Status::Ok();
}

}  // namespace engine::codecs
