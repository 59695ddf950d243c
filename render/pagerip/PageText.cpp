#include "render/pagerip/PageText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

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

// No character XML or JSON text may hold.
bool Unwritable(int c) {
    return (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF;
}

struct Glyph {
    int c;
    fz_rect box;
    fz_point origin;
    float size;
};

// A line of the page as the files give it: one of MuPDF's lines, or several of them joined.
struct TextRow {
    int block;  // the MuPDF block of its first line
    bool horizontal;
    bool joined = false;
    fz_rect box;
    float size = 0;  // its largest glyph
    std::vector<Glyph> glyphs;
};

// Two of MuPDF's lines are one line of the page when they run left to right on one baseline,
// in about one size, and touch or overlap: a title drawn a glyph at a time in another order
// than left to right, or text drawn twice (a shadow, bold by overprinting) make such lines.
bool SameRow(const TextRow& row, const TextRow& next) {
    if (!row.horizontal || !next.horizontal || row.glyphs.empty() || next.glyphs.empty()) {
        return false;
    }
    const float size = std::max(row.size, next.size);
    if (std::min(row.size, next.size) < 0.8f * size) {
        return false;
    }
    if (std::fabs(row.glyphs.front().origin.y - next.glyphs.front().origin.y) > 0.2f * size) {
        return false;
    }
    const float gap = std::max(next.box.x0 - row.box.x1, row.box.x0 - next.box.x1);
    return gap < 0.5f * size;
}

bool Duplicate(const Glyph& a, const Glyph& b) {
    const float near = 0.15f * std::max(a.size, b.size);
    return a.c == b.c && std::fabs(a.origin.x - b.origin.x) < near &&
           std::fabs(a.origin.y - b.origin.y) < near;
}

// The row's glyphs in reading order without glyphs drawn twice: a joined row's glyphs by
// their place from the left, with a space wherever two stand apart; a single line's as MuPDF
// gives them (with its spaces).
std::vector<Glyph> Ordered(const TextRow& row) {
    std::vector<Glyph> glyphs;
    if (row.joined) {
        for (const Glyph& g : row.glyphs) {
            if (!EndsWord(g.c)) {
                glyphs.push_back(g);
            }
        }
        std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) {
            return a.origin.x < b.origin.x;
        });
    } else {
        glyphs = row.glyphs;
    }
    std::vector<Glyph> out;
    for (const Glyph& g : glyphs) {
        if (!EndsWord(g.c)) {
            // The last glyph that is no space: the same glyph again at the same place goes,
            // with the spaces MuPDF put between the two.
            auto last = out.end();
            while (last != out.begin() && EndsWord((last - 1)->c)) {
                --last;
            }
            if (last != out.begin() && Duplicate(*(last - 1), g)) {
                out.erase(last, out.end());
                continue;
            }
            if (row.joined && last != out.begin() &&
                g.box.x0 - (last - 1)->box.x1 > 0.15f * std::max(g.size, (last - 1)->size)) {
                out.push_back({' ', fz_empty_rect, g.origin, g.size});
            }
        }
        out.push_back(g);
    }
    return out;
}

void AppendBox(std::string* out, char kind, const fz_rect& box, const fz_irect& origin) {
    char line[128];
    std::snprintf(line, sizeof line, "%c %.2f %.2f %.2f %.2f", kind, double(box.x0 - origin.x0),
                  double(box.y0 - origin.y0), double(box.x1 - origin.x0),
                  double(box.y1 - origin.y0));
    out->append(line);
}

// The words of one row: characters between breaks, each word's box the union of its
// characters' boxes and its size their largest font size.
void AppendWords(const std::vector<Glyph>& glyphs, const fz_irect& origin, double pointsPerUnit,
                 std::string* out) {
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
    for (const Glyph& g : glyphs) {
        if (EndsWord(g.c)) {
            flush();
            continue;
        }
        char utf8[FZ_UTFMAX];
        word.append(utf8, size_t(fz_runetochar(utf8, g.c)));
        box = fz_union_rect(box, g.box);
        size = std::max(size, g.size);
    }
    flush();
}

// MuPDF's lines in its order, each joined to an earlier row of the page it continues (looked
// for among the last few rows, where such pieces follow each other).
std::vector<TextRow> Rows(const fz_stext_page& text) {
    constexpr size_t kRowsLookedBack = 32;
    std::vector<TextRow> rows;
    int block = 0;
    for (const fz_stext_block* b = text.first_block; b; b = b->next, ++block) {
        if (b->type != FZ_STEXT_BLOCK_TEXT) {
            continue;
        }
        for (const fz_stext_line* line = b->u.t.first_line; line; line = line->next) {
            TextRow row;
            row.block = block;
            row.horizontal = line->wmode == 0 && line->dir.x > 0.99f && std::fabs(line->dir.y) < 0.01f;
            row.box = fz_empty_rect;
            for (const fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                if (Unwritable(ch->c)) {
                    continue;
                }
                const fz_rect box = fz_rect_from_quad(ch->quad);
                row.glyphs.push_back({ch->c, box, ch->origin, ch->size});
                if (!EndsWord(ch->c)) {
                    row.box = fz_union_rect(row.box, box);
                    row.size = std::max(row.size, ch->size);
                }
            }
            if (fz_is_empty_rect(row.box)) {
                continue;  // spaces only
            }
            bool joined = false;
            for (size_t back = 0; back < std::min(rows.size(), kRowsLookedBack) && !joined; ++back) {
                TextRow& earlier = rows[rows.size() - 1 - back];
                if (SameRow(earlier, row)) {
                    earlier.joined = true;
                    earlier.glyphs.insert(earlier.glyphs.end(), row.glyphs.begin(),
                                          row.glyphs.end());
                    earlier.box = fz_union_rect(earlier.box, row.box);
                    earlier.size = std::max(earlier.size, row.size);
                    joined = true;
                }
            }
            if (!joined) {
                rows.push_back(std::move(row));
            }
        }
    }
    return rows;
}

void AppendRows(const std::vector<TextRow>& rows, const fz_irect& origin, double pointsPerUnit,
                std::string* out) {
    int openBlock = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        const TextRow& row = rows[i];
        if (row.block != openBlock) {
            fz_rect box = fz_empty_rect;
            for (size_t j = i; j < rows.size() && rows[j].block == row.block; ++j) {
                box = fz_union_rect(box, rows[j].box);
            }
            AppendBox(out, 'B', box, origin);
            out->push_back('\n');
            openBlock = row.block;
        }
        AppendBox(out, 'L', row.box, origin);
        out->push_back('\n');
        AppendWords(Ordered(row), origin, pointsPerUnit, out);
    }
}

// Drops the structured text however the walk over it ends.
struct TextPageHolder {
    fz_context* ctx;
    fz_stext_page* page = nullptr;
    ~TextPageHolder() { fz_drop_stext_page(ctx, page); }
};

}  // namespace

Result ReadText(fz_context* ctx, Page* page, std::string* out) {
    out->clear();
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
        if (page->list) {
            fz_run_display_list(ctx, page->list, device, page->ctm, fz_infinite_rect, nullptr);
        } else {
            fz_run_page(ctx, page->page, device, page->ctm, nullptr);
        }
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
    AppendRows(Rows(*text.page), page->bounds, scale > 0 ? 1.0 / scale : 1.0, out);
    return Result::Ok();
}

}  // namespace render::pagerip::mu
