/*
 * Draws a line of text into a small patch of pixels and lays that patch over rows of a page.
 * DrawStamp derives the text size from the page, has DrawUpright draw black on white, turns the
 * result by quarters, places it in a corner and cuts it to the page. LayStamp then copies the
 * patch rows that fall into a given range, so a page can be stamped piece by piece from one patch.
 * A patch fits only the page size it was drawn for.
 */
#include "render/pagerip/PageStamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/pagerip/pagerip.h"

namespace render::pagerip {
namespace {

// The text's size as a share of the page's shorter side: 28 pixels on a letter page at 150 dpi.
constexpr double kTextShare = 0.022;
// Takes over when the page's shorter side is below 250 pixels: at 200 the share gives 4, which is
// raised to 6.
constexpr int kSmallestText = 6;

// Turns a patch a quarter anticlockwise: the top right corner comes to the top left.
StampPatch TurnedAnticlockwise(const StampPatch& in) {
    // Width and height change places, and the pixel at (x, y) moves to column y, row width - 1 -
    // x. In a patch 4 wide and 2 high, (3, 0) goes to (0, 0) and (0, 0) to (0, 3). The position is
    // not carried over, since placing comes after turning.
    StampPatch out;
    out.width = in.height;
    out.height = in.width;
    out.bgr.resize(size_t(out.width) * size_t(out.height) * 3);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            const unsigned char* from = &in.bgr[(size_t(y) * size_t(in.width) + size_t(x)) * 3];
            const size_t row = size_t(in.width - 1 - x);
            std::memcpy(&out.bgr[(row * size_t(out.width) + size_t(y)) * 3], from, 3);
        }
    }
    return out;
}

// The patch cut to the rectangle [x0, x1) x [y0, y1) of its own pixels.
StampPatch Cut(const StampPatch& in, int x0, int y0, int x1, int y1) {
    // The position moves along with the cut, so the remaining pixels stay where they were on the
    // page. A reversed rectangle gives a size of 0.
    StampPatch out;
    out.x = in.x + x0;
    out.y = in.y + y0;
    out.width = std::max(0, x1 - x0);
    out.height = std::max(0, y1 - y0);
    out.bgr.resize(size_t(out.width) * size_t(out.height) * 3);
    for (int y = 0; y < out.height; ++y) {
        std::memcpy(&out.bgr[size_t(y) * size_t(out.width) * 3],
                    &in.bgr[(size_t(y0 + y) * size_t(in.width) + size_t(x0)) * 3],
                    size_t(out.width) * 3);
    }
    return out;
}

// Draws the text upright on its white box.
Result DrawUpright(fz_context* ctx, const std::string& words, int size, StampPatch* patch) {
    const int pad = std::max(1, size / 4);
    fz_font* font = nullptr;
    fz_text* text = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    int code = PAGERIP_OK;
    std::string why;
    // These are assigned inside the fz_try and read after it. Without fz_var a MuPDF error, which
    // jumps out with longjmp, could leave them with stale values.
    fz_var(font);
    fz_var(text);
    fz_var(pixmap);
    fz_var(device);
    fz_var(code);
    fz_try(ctx) {
        font = fz_new_base14_font(ctx, "Helvetica");
        // Glyph space runs upwards, the pixmap's rows downwards.
        fz_matrix trm = fz_scale(float(size), -float(size));
        const fz_matrix end = fz_measure_string(ctx, font, trm, words.c_str(), 0, 0,
                                                FZ_BIDI_LTR, FZ_LANG_UNSET);
        // The measured matrix's e is where the text ends, which is its width in pixels. At size 28
        // the padding is 7, and the height comes to 34 + 14 = 48.
        const int width = int(std::ceil(std::max(0.0f, end.e))) + 2 * pad;
        const int height = int(std::ceil(size * 1.2)) + 2 * pad;
        pixmap = fz_new_pixmap(ctx, fz_device_bgr(ctx), width, height, nullptr, 0);
        // A new pixmap's samples are not initialised, so the white box has to be painted before
        // the text.
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        text = fz_new_text(ctx);
        trm.e = float(pad);
        // Puts the baseline 0.95 of the size below the top padding, which leaves room for
        // descenders: at size 28 it lies at 33.6 of 48 rows.
        trm.f = float(pad) + float(size) * 0.95f;
        fz_show_string(ctx, text, font, trm, words.c_str(), 0, 0, FZ_BIDI_LTR, FZ_LANG_UNSET);
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        const float black[3] = {0, 0, 0};
        fz_fill_text(ctx, device, text, fz_identity, fz_device_rgb(ctx), black, 1.0f,
                     fz_default_color_params);
        // Closing finishes the drawing, so it comes before the samples are read.
        fz_close_device(ctx, device);
        patch->width = width;
        patch->height = height;
        patch->bgr.resize(size_t(width) * size_t(height) * 3);
        const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
        const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
        for (int y = 0; y < height; ++y) {
            // Copied row by row, because the patch is tightly packed and the pixmap goes by its
            // own stride.
            std::memcpy(&patch->bgr[size_t(y) * size_t(width) * 3], samples + y * stride,
                        size_t(width) * 3);
        }
    }
    fz_always(ctx) {
        // The device goes first, as it draws into the pixmap. The drops accept null, so this holds
        // whichever step failed.
        fz_drop_device(ctx, device);
        fz_drop_text(ctx, text);
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_font(ctx, font);
    }
    fz_catch(ctx) {
        why = fz_caught_message(ctx);
        code = fz_caught(ctx) == FZ_ERROR_MEMORY ? PAGERIP_E_MEMORY : PAGERIP_E_RENDER;
    }
    if (code != PAGERIP_OK) {
        return Result::Fail(code, "the stamp could not be drawn" + (why.empty() ? "" : ": " + why));
    }
    return Result::Ok();
}

}  // namespace

int StampTextSize(int width, int height) {
    return std::max(kSmallestText, int(std::lround(std::min(width, height) * kTextShare)));
}

Result DrawStamp(fz_context* ctx, const StampRequest& request, int width, int height,
                 StampPatch* patch) {
    *patch = {};
    // No text or no page area is a success with an empty patch, so pages without a stamp take the
    // same path as the others.
    if (request.text.empty() || width <= 0 || height <= 0) {
        return Result::Ok();
    }
    const int size = StampTextSize(width, height);
    StampPatch drawn;
    if (Result made = DrawUpright(ctx, request.text, size, &drawn); !made) {
        return made;
    }
    // Only the turns modulo 4 count: 5 is one turn, and -1 is three, the same as one clockwise.
    for (int turn = 0; turn < (request.turns & 3); ++turn) {
        drawn = TurnedAnticlockwise(drawn);
    }
    // Half a text size from the page's edges; a stamp wider or taller than the page keeps its
    // beginning.
    const int margin = size / 2;
    // The corners run clockwise from 0 at the top left. Any value outside 1 to 3 also means the
    // top left.
    const bool right = request.corner == 1 || request.corner == 2;
    const bool bottom = request.corner == 2 || request.corner == 3;
    // On a page 1275 wide with a margin of 14, a patch 300 wide at the right starts at 961. One
    // too wide would start below 0, so it is moved to 0 and loses its end in the cut.
    drawn.x = std::max(0, right ? width - margin - drawn.width : margin);
    drawn.y = std::max(0, bottom ? height - margin - drawn.height : margin);
    *patch = Cut(drawn, 0, 0, std::min(drawn.width, width - drawn.x),
                 std::min(drawn.height, height - drawn.y));
    return Result::Ok();
}

void LayStamp(const StampPatch& patch, int first, int count, unsigned char* out,
              ptrdiff_t stride, int pixelBytes) {
    // The overlap of the patch with the rows given. A patch at row 14, 48 high, gets its rows 14
    // to 31 from a call for rows 0 to 31 and the others from later calls; without overlap nothing
    // is copied.
    const int from = std::max(first, patch.y);
    const int until = std::min(first + count, patch.y + patch.height);
    for (int row = from; row < until; ++row) {
        // The target row counts from first, the source row from the patch's top. Columns need no
        // check, since DrawStamp has cut the patch to the page's width.
        unsigned char* target =
            out + ptrdiff_t(row - first) * stride + ptrdiff_t(patch.x) * pixelBytes;
        const unsigned char* source = &patch.bgr[size_t(row - patch.y) * size_t(patch.width) * 3];
        if (pixelBytes == 3) {
            std::memcpy(target, source, size_t(patch.width) * 3);
            continue;
        }
        for (int x = 0; x < patch.width; ++x, target += pixelBytes, source += 3) {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
            // The patch has no alpha of its own, so its box is made opaque where the page may be
            // transparent.
            target[3] = 255;
        }
    }
}

}  // namespace render::pagerip
