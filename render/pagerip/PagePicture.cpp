/*
 * Turns a picture file into a MuPDF image, taking JPEG data as it is and re-coding uncompressed
 * BMPs of 1, 4 or 8 bits. LoadPagePicture reads the whole file and chooses by its first bytes; a
 * BMP's header is checked into a BmpLayout, on which the later row and palette reads rely.
 * Two-colour pictures become CCITT group 4 streams and the others deflated samples, and both end
 * in CodedImage, which wraps the coded bytes in an image. MuPDF errors caught on the way come back
 * as a Result naming the file.
 */
#include "render/pagerip/PagePicture.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/pagerip/pagerip.h"

namespace render::pagerip {
namespace {

// Assembled byte by byte, so neither alignment nor the machine's byte order matters. The casts
// come before the shifts because a top byte of 0x80 or more, shifted by 24, would not fit a signed
// int.
uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// What an uncompressed BMP's header says, checked against the file's size.
struct BmpLayout {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    size_t rowBytes = 0;       // stored, padded to four bytes
    size_t pixelsAt = 0;
    std::vector<unsigned char> palette;  // red, green, blue triples
};

bool ReadBmpLayout(const unsigned char* data, size_t size, BmpLayout* out) {
    // The 14-byte file header and the smallest accepted info header, 40 bytes, make 54, so the
    // fixed offsets read below lie inside the data and size - 14 cannot wrap.
    if (size < 54 || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    const uint32_t headerSize = Le32(data + 14);
    const int32_t width = int32_t(Le32(data + 18));
    const int32_t height = int32_t(Le32(data + 22));
    const int bits = Le16(data + 28);
    const uint32_t compression = Le32(data + 30);
    uint32_t colours = Le32(data + 46);
    // INT32_MIN has no positive counterpart, so it is refused before the height is negated below.
    if (headerSize < 40 || headerSize > size - 14 || width <= 0 || height == 0 ||
        height == INT32_MIN || compression != 0 || (bits != 1 && bits != 4 && bits != 8)) {
        return false;
    }
    // A count of 0 stands for the full palette, and one too large is cut to it: with 4 bits, both
    // 0 and 300 give 16.
    if (colours == 0 || colours > (1u << bits)) {
        colours = 1u << bits;
    }
    const size_t paletteAt = 14 + size_t(headerSize);
    if (paletteAt + size_t(colours) * 4 > size) {
        return false;
    }
    out->width = width;
    out->height = height < 0 ? -height : height;
    out->topDown = height < 0;
    out->bits = bits;
    // Rows are rounded up to whole 32-bit words: 33 columns of 1 bit give (33 + 31) / 32 * 4 = 8
    // bytes.
    out->rowBytes = (size_t(width) * size_t(bits) + 31) / 32 * 4;
    out->pixelsAt = Le32(data + 10);
    out->palette.clear();
    for (uint32_t i = 0; i < colours; ++i) {
        const unsigned char* entry = data + paletteAt + size_t(i) * 4;
        // Entries are stored blue, green, red and a fourth byte, which is dropped as the order is
        // reversed.
        out->palette.insert(out->palette.end(), {entry[2], entry[1], entry[0]});
    }
    // The offset is compared first so that the subtraction cannot wrap. Once this holds, the rows
    // RowOf points to lie inside the file.
    return out->pixelsAt <= size && out->rowBytes * size_t(out->height) <= size - out->pixelsAt;
}

// Row `y` from the top, as stored.
const unsigned char* RowOf(const unsigned char* data, const BmpLayout& bmp, int y) {
    // In a bottom-up picture of 3 rows, y = 0 is stored row 2.
    const size_t stored = bmp.topDown ? size_t(y) : size_t(bmp.height - 1 - y);
    return data + bmp.pixelsAt + stored * bmp.rowBytes;
}

// Brightness from 0 to 255, with integer weights that add up to 1000. A palette may hold fewer
// entries than the bits can address; an index past its end counts as black.
int Luma(const std::vector<unsigned char>& palette, size_t index) {
    if (index * 3 + 2 >= palette.size()) {
        return 0;
    }
    const unsigned char* c = &palette[index * 3];
    return (c[0] * 299 + c[1] * 587 + c[2] * 114) / 1000;
}

// Whether entry i of the palette is the gray i * 255 / (2^bits - 1), for every entry.
bool EvenGrayRamp(const BmpLayout& bmp) {
    const size_t count = size_t(1) << bmp.bits;
    if (bmp.palette.size() != count * 3) {
        return false;
    }
    // With 4 bits the step is 17, so entry 3 must be 51; with 8 bits entry i must be i.
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* c = &bmp.palette[i * 3];
        const int gray = int(i * 255 / (count - 1));
        if (c[0] != gray || c[1] != gray || c[2] != gray) {
            return false;
        }
    }
    return true;
}

bool AllGray(const std::vector<unsigned char>& palette) {
    for (size_t i = 0; i + 2 < palette.size(); i += 3) {
        if (palette[i] != palette[i + 1] || palette[i] != palette[i + 2]) {
            return false;
        }
    }
    return true;
}

// Called in fz_catch: the failure for the picture at `path`.
Result Caught(fz_context* ctx, const std::string& path) {
    std::string why = fz_caught_message(ctx);
    const size_t cut = why.find_first_of("\r\n");
    if (cut != std::string::npos) {
        why.erase(cut);
    }
    return Result::Fail(fz_caught(ctx) == FZ_ERROR_MEMORY ? PAGERIP_E_MEMORY : PAGERIP_E_RENDER,
                        "the page's picture " + path + " cannot be read: " + why);
}

// Makes the image of coded samples; the stream is the image's, also when that fails. No C++
// object lives inside the MuPDF calls, which leave by longjmp.
Result CodedImage(fz_context* ctx, const std::string& path, int width, int height, int bits,
                  fz_colorspace* colours, fz_buffer* coded, const fz_compression_params& params,
                  fz_image** image) {
    fz_compressed_buffer* stream = nullptr;
    fz_var(stream);
    fz_try(ctx) {
        stream = fz_malloc_struct(ctx, fz_compressed_buffer);
        // The stream takes its own reference, so the caller still drops the one it holds, whether
        // or not the image is made.
        stream->buffer = fz_keep_buffer(ctx, coded);
        stream->params = params;
        // Ownership passes with the call; clearing stream first keeps fz_always from dropping it a
        // second time if the call throws.
        fz_compressed_buffer* handed = stream;
        stream = nullptr;
        *image = fz_new_image_from_compressed_buffer(ctx, width, height, bits, colours, 0, 0, 0,
                                                     0, nullptr, nullptr, handed, nullptr);
    }
    fz_always(ctx) {
        fz_drop_compressed_buffer(ctx, stream);
    }
    fz_catch(ctx) {
        return Caught(ctx, path);
    }
    return Result::Ok();
}

// A 1-bit picture as a CCITT group 4 stream. MuPDF's encoder takes the samples as DeviceGray
// has them, 0 black and 1 white, and the default decoding (BlackIs1 false) gives them back so.
Result BlackWhiteImage(fz_context* ctx, const std::string& path, const unsigned char* data,
                       const BmpLayout& bmp, fz_image** image) {
    // Row length without the file's padding: 10 columns take 2 bytes here and 4 in the file.
    const size_t packed = (size_t(bmp.width) + 7) / 8;
    // Only which entry is darker counts: with entry 0 white and entry 1 black the bits are
    // inverted, and with equal brightness they stay as stored.
    const bool oneIsBlack = Luma(bmp.palette, 1) < Luma(bmp.palette, 0);
    std::vector<unsigned char> bits(packed * size_t(bmp.height));
    for (int y = 0; y < bmp.height; ++y) {
        const unsigned char* row = RowOf(data, bmp, y);
        unsigned char* to = &bits[size_t(y) * packed];
        for (size_t i = 0; i < packed; ++i) {
            to[i] = oneIsBlack ? static_cast<unsigned char>(~row[i]) : row[i];
        }
        // Bits past the last column are white.
        if (const int spare = int(packed * 8) - bmp.width; spare > 0) {
            // The leftmost pixel is the highest bit, so the spare ones are the lowest: with 10
            // columns spare is 6, and 0xff >> 2 = 0x3f sets the low six bits.
            to[packed - 1] |= static_cast<unsigned char>(0xff >> (8 - spare));
        }
    }
    fz_buffer* coded = nullptr;
    fz_var(coded);
    fz_try(ctx) {
        coded = fz_compress_ccitt_fax_g4(ctx, bits.data(), bmp.width, bmp.height);
    }
    fz_catch(ctx) {
        return Caught(ctx, path);
    }
    fz_compression_params params{};
    params.type = FZ_IMAGE_FAX;
    params.u.fax.columns = bmp.width;
    params.u.fax.rows = bmp.height;
    params.u.fax.k = -1;
    params.u.fax.end_of_block = 1;
    Result made = CodedImage(ctx, path, bmp.width, bmp.height, 1, fz_device_gray(ctx), coded,
                             params, image);
    fz_drop_buffer(ctx, coded);
    return made;
}

// A 4- or 8-bit picture, deflated: gray samples when the palette is the even ramp of grays or
// (8 bits) any grays, else indices into the palette (on gray or RGB as the palette is).
Result PaletteImage(fz_context* ctx, const std::string& path, const unsigned char* data,
                    const BmpLayout& bmp, fz_image** image) {
    const size_t packed = (size_t(bmp.width) * size_t(bmp.bits) + 7) / 8;
    bool gray = AllGray(bmp.palette);
    // 8-bit grays become gray samples through their palette: the same picture, known as gray.
    const bool grayBytes = gray && bmp.bits == 8;
    // Samples serve as plain gray once mapped through the palette, or when the palette already
    // equals what DeviceGray makes of each index. Other 4-bit palettes and coloured 8-bit ones
    // need a lookup table.
    bool ramp = grayBytes || EvenGrayRamp(bmp);
    std::vector<unsigned char> samples(packed * size_t(bmp.height));
    for (int y = 0; y < bmp.height; ++y) {
        unsigned char* to = &samples[size_t(y) * packed];
        std::memcpy(to, RowOf(data, bmp, y), packed);
        if (grayBytes) {
            // One byte is one pixel here: if entry 3 is (200, 200, 200), sample 3 becomes 200. An
            // index past a shortened palette becomes black.
            for (size_t x = 0; x < packed; ++x) {
                const size_t index = to[x];
                to[x] = index * 3 < bmp.palette.size() ? bmp.palette[index * 3] : 0;
            }
        }
    }
    const size_t entries = bmp.palette.size() / 3;
    std::vector<unsigned char> table;
    for (size_t i = 0; i < entries; ++i) {
        table.insert(table.end(), bmp.palette.begin() + ptrdiff_t(i * 3),
                     bmp.palette.begin() + ptrdiff_t(i * 3 + (gray ? 1 : 3)));
    }
    fz_colorspace* colours = nullptr;
    fz_buffer* deflated = nullptr;
    unsigned char* bytes = nullptr;
    fz_var(colours);
    fz_var(deflated);
    fz_var(bytes);
    fz_var(gray);
    fz_var(ramp);
    fz_try(ctx) {
        if (ramp) {
            colours = fz_keep_colorspace(ctx, fz_device_gray(ctx));
        } else {
            unsigned char* lookup = static_cast<unsigned char*>(fz_malloc(ctx, table.size()));
            std::memcpy(lookup, table.data(), table.size());
            // The colour space owns the table from here on, also when it cannot be made.
            colours = fz_new_indexed_colorspace(
                ctx, gray ? fz_device_gray(ctx) : fz_device_rgb(ctx), int(entries) - 1, lookup);
        }
        size_t length = 0;
        bytes = fz_new_deflated_data(ctx, &length, samples.data(), samples.size(),
                                     FZ_DEFLATE_DEFAULT);
        deflated = fz_new_buffer_from_data(ctx, bytes, length);
        bytes = nullptr;
    }
    fz_catch(ctx) {
        fz_free(ctx, bytes);
        fz_drop_colorspace(ctx, colours);
        return Caught(ctx, path);
    }
    fz_compression_params params{};
    params.type = FZ_IMAGE_FLATE;
    params.u.flate.columns = bmp.width;
    params.u.flate.colors = 1;
    params.u.flate.predictor = 1;
    params.u.flate.bpc = bmp.bits;
    Result made = CodedImage(ctx, path, bmp.width, bmp.height, bmp.bits, colours, deflated,
                             params, image);
    fz_drop_buffer(ctx, deflated);
    fz_drop_colorspace(ctx, colours);
    return made;
}

// Holds a MuPDF buffer until the end of the scope.
struct BufferHold {
    fz_context* ctx;
    fz_buffer* buffer = nullptr;
    ~BufferHold() { fz_drop_buffer(ctx, buffer); }
};

}  // namespace

// On success the caller owns the image and must drop it; on failure *image stays null.
Result LoadPagePicture(fz_context* ctx, const std::string& path, fz_image** image) {
    *image = nullptr;
    BufferHold file{ctx};
    fz_try(ctx) {
        file.buffer = fz_read_file(ctx, path.c_str());
    }
    fz_catch(ctx) {
        return Caught(ctx, path);
    }
    unsigned char* data = nullptr;
    // data points into the buffer's own storage, so the buffer must be held until the BMP's rows
    // and palette have been read.
    const size_t size = fz_buffer_storage(ctx, file.buffer, &data);
    // These three bytes open a JPEG stream. The size is tested first, so an empty file goes on to
    // the BMP check, which refuses it.
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) {
        fz_image* made = nullptr;
        fz_var(made);
        fz_try(ctx) {
            made = fz_new_image_from_buffer(ctx, file.buffer);
        }
        fz_catch(ctx) {
            return Caught(ctx, path);
        }
        *image = made;
        return Result::Ok();
    }
    BmpLayout bmp;
    if (!ReadBmpLayout(data, size, &bmp)) {
        return Result::Fail(PAGERIP_E_RENDER, "the page's picture " + path +
                                                  " is neither a JPEG nor an uncompressed BMP");
    }
    return bmp.bits == 1 ? BlackWhiteImage(ctx, path, data, bmp, image)
                         : PaletteImage(ctx, path, data, bmp, image);
}

}  // namespace render::pagerip
