#include "render/pagerip/PageText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/pagerip/pagerip.h"

namespace render::pagerip::mu {
namespace {

// Characters that end a word: MuPDF turns every kind of horizontal white space into a space
// (and adds spaces where glyphs stand apart), but a document may still carry other breaks.
bool EndsWord(int c) {
    return c <= 0x20 || c == 0x7F || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
           c == 0xFEFF;
}

void AppendBox(std::string* out, char kind, const fz_rect& box, const fz_irect& origin) {
    char line[128];
    std::snprintf(line, sizeof line, "%c %.2f %.2f %.2f %.2f", kind, double(box.x0 - origin.x0),
                  double(box.y0 - origin.y0), double(box.x1 - origin.x0),
                  double(box.y1 - origin.y0));
    out->append(line);
}

// The words of one line: characters between breaks, each word's box the union of its
// characters' quads and its size their largest font size.
void AppendWords(const fz_stext_line& line, const fz_irect& origin,
                 double pointsPerUnit, std::string* out) {
    std::string word;
    fz_rect box = fz_empty_rect;
    float size = 0;
    const auto flush = [&] {
        if (!word.empty()) {
            AppendBox(out, 'W', box, origin);
            char tail[32];
            std::snprintf(tail, sizeof tail, " %.2f ", double(size) * pointsPerUnit);
            out->append(tail).append(word).push_back('\n');
        }
        word.clear();
        box = fz_empty_rect;
        size = 0;
    };
    for (const fz_stext_char* ch = line.first_char; ch; ch = ch->next) {
        if (EndsWord(ch->c)) {
            flush();
            continue;
        }
        if ((ch->c >= 0xD800 && ch->c <= 0xDFFF) || ch->c == 0xFFFE || ch->c == 0xFFFF ||
            ch->c > 0x10FFFF) {
            continue;  // no character XML or JSON text may hold
        }
        char utf8[FZ_UTFMAX];
        word.append(utf8, size_t(fz_runetochar(utf8, ch->c)));
        box = fz_union_rect(box, fz_rect_from_quad(ch->quad));
        size = std::max(size, ch->size);
    }
    flush();
}

// Drops the structured text however the walk over it ends.
struct TextPageHolder {
    fz_context* ctx;
    fz_stext_page* page = nullptr;
    ~TextPageHolder() { fz_drop_stext_page(ctx, page); }
};

void AppendBlocks(const fz_stext_page& text, const fz_irect& origin,
                  double pointsPerUnit, std::string* out) {
    for (const fz_stext_block* block = text.first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT) {
            continue;
        }
        const size_t blockStart = out->size();
        AppendBox(out, 'B', block->bbox, origin);
        out->push_back('\n');
        bool anyWord = false;
        for (const fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            const size_t lineStart = out->size();
            AppendBox(out, 'L', line->bbox, origin);
            out->push_back('\n');
            const size_t wordsStart = out->size();
            AppendWords(*line, origin, pointsPerUnit, out);
            if (out->size() == wordsStart) {
                out->resize(lineStart);  // a line of spaces only
            } else {
                anyWord = true;
            }
        }
        if (!anyWord) {
            out->resize(blockStart);
        }
    }
}

}  // namespace

Result ReadText(fz_context* ctx, Page* page, std::string* out) {
    out->clear();
    if (!page->list) {
        if (Result recorded = RecordPage(ctx, page); !recorded) {
            return recorded;
        }
    }
    TextPageHolder text{ctx};
    fz_device* device = nullptr;
    std::string why;
    int code = PAGERIP_OK;
    fz_var(device);
    fz_var(code);
    fz_try(ctx) {
        text.page = fz_new_stext_page(ctx, fz_rect_from_irect(page->bounds));
        fz_stext_options options{};
        device = fz_new_stext_device(ctx, text.page, &options);
        fz_run_display_list(ctx, page->list, device, page->ctm, fz_infinite_rect, nullptr);
        fz_close_device(ctx, device);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
    }
    fz_catch(ctx) {
        code = fz_caught(ctx) == FZ_ERROR_MEMORY ? PAGERIP_E_MEMORY : PAGERIP_E_RENDER;
    }
    if (code != PAGERIP_OK) {
        why = fz_caught_message(ctx);
        const size_t end = why.find_first_of("\r\n");
        if (end != std::string::npos) {
            why.erase(end);
        }
        return Result::Fail(code, why);
    }
    // MuPDF gives sizes in pixels at the page's scale; the lines give them in points.
    const double scale = std::sqrt(std::fabs(double(page->ctm.a) * page->ctm.d));
    AppendBlocks(*text.page, page->bounds, scale > 0 ? 1.0 / scale : 1.0, out);
    return Result::Ok();
}

}  // namespace render::pagerip::mu
