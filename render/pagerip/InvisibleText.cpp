/*
 * Turns each way MuPDF draws text into a plain fill on the target device. The five text callbacks
 * drop the stroke, colour and clip rectangle they are given and meet in Pass, which forwards the
 * text with its matrix. Text the target refuses raises a count that LostSpans reads back, so the
 * count is complete only after the page has run through the device.
 */
#include "render/pagerip/InvisibleText.h"

namespace render::pagerip {
namespace {

// The MuPDF device must stay the first member: the casts between fz_device and TextOnly rely on
// both starting at the same address.
struct TextOnly {
    fz_device super;
    fz_device* target;
    int lost;
};

void Pass(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    auto* self = reinterpret_cast<TextOnly*>(dev);
    // The colour is never seen (render mode 3); black keeps the writer's colour state simple.
    const float black = 0;
    fz_try(ctx) {
        fz_fill_text(ctx, self->target, text, ctm, fz_device_gray(ctx), &black, 1,
                     fz_default_color_params);
    }
    fz_catch(ctx) {
        // Other errors end here, so one refused text does not stop the page.
        if (fz_caught(ctx) == FZ_ERROR_MEMORY) {
            fz_rethrow(ctx);
        }
        // Goes up by one per call, however many glyphs the text holds.
        ++self->lost;
    }
}

void FillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm,
              fz_colorspace*, const float*, float, fz_color_params) {
    Pass(ctx, dev, text, ctm);
}

void StrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state*,
                fz_matrix ctm, fz_colorspace*, const float*, float, fz_color_params) {
    Pass(ctx, dev, text, ctm);
}

void ClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect) {
    Pass(ctx, dev, text, ctm);
}

void ClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text,
                    const fz_stroke_state*, fz_matrix ctm, fz_rect) {
    Pass(ctx, dev, text, ctm);
}

void IgnoreText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm) {
    Pass(ctx, dev, text, ctm);
}

}  // namespace

fz_device* NewInvisibleTextDevice(fz_context* ctx, fz_device* target) {
    auto* dev = reinterpret_cast<TextOnly*>(fz_new_device_of_size(ctx, sizeof(TextOnly)));
    dev->target = target;
    dev->lost = 0;
    dev->super.fill_text = FillText;
    dev->super.stroke_text = StrokeText;
    dev->super.clip_text = ClipText;
    dev->super.clip_stroke_text = ClipStrokeText;
    dev->super.ignore_text = IgnoreText;
    return &dev->super;
}

int LostSpans(fz_device* device) {
    return reinterpret_cast<TextOnly*>(device)->lost;
}

}  // namespace render::pagerip
