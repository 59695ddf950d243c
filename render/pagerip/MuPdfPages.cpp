/*
 * Opens an XPS file with MuPDF and draws its pages band by band into memory the caller provides. A
 * context comes first, then a document, then a page, which may be recorded as a display list
 * before bands are drawn from it; they are dropped in the reverse order. MuPDF reports errors by
 * longjmp, so work that may fail runs inside fz_try, and the error is turned into a code and a
 * one-line message that leave as a Result, or into a null context. Page carries the scale and
 * pixel bounds from loading to drawing.
 */
#include "render/pagerip/MuPdfPages.h"

#include "render/pagerip/pagerip.h"

// MuPDF's XPS handler; registering it alone keeps every other document type out.
extern "C" fz_document_handler xps_document_handler;

namespace render::pagerip::mu {
namespace {

// The store's cached objects come from the same allocator as everything else, so they count
// against the MemoryBudget too: 128 MiB is an eighth of its default 1 GiB.
constexpr size_t kStoreLimit = size_t{128} << 20;
constexpr int kAntiAliasBits = 8;

// Stands in for MuPDF's default callbacks, which print to stderr.
void Quiet(void*, const char*) {}

// MuPDF's message for the error just caught, cut at its first line break.
std::string OneLine(const char* message) {
    std::string text = message ? message : "";
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) {
        text.erase(end);
    }
    return text;
}

// Called in fz_catch: the code for the error just caught, its message in *why.
int CaughtCode(fz_context* ctx, int otherwise, std::string* why) {
    *why = OneLine(fz_caught_message(ctx));
    // Running out of memory keeps its own code whatever the caller was doing, so it is not
    // mistaken for a broken document.
    return fz_caught(ctx) == FZ_ERROR_MEMORY ? PAGERIP_E_MEMORY : otherwise;
}

// Every pixel of a band without alpha set to the background's colour.
void FillBand(fz_pixmap* pixmap, const Background& background) {
    const int width = pixmap->w;
    for (int row = 0; row < pixmap->h; ++row) {
        unsigned char* pixel = pixmap->samples + ptrdiff_t(row) * pixmap->stride;
        for (int x = 0; x < width; ++x, pixel += 3) {
            pixel[0] = background.blue;
            pixel[1] = background.green;
            pixel[2] = background.red;
        }
    }
}

// MuPDF draws colours multiplied by their coverage; the files that take alpha keep colours
// whole (PNG, TIFF's unassociated alpha, WebP, AVIF, JPEG XL, TGA), so each partly covered
// pixel's colour is divided by its alpha, rounded.
void Unpremultiply(fz_pixmap* pixmap) {
    for (int row = 0; row < pixmap->h; ++row) {
        unsigned char* pixel = pixmap->samples + ptrdiff_t(row) * pixmap->stride;
        for (int x = 0; x < pixmap->w; ++x, pixel += 4) {
            const unsigned alpha = pixel[3];
            // Alpha 0 would divide by zero and has no colour to recover; at 255 the colour is
            // whole already.
            if (alpha == 0 || alpha == 255) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // Adding half of alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128
                // = 128. A colour slightly above its alpha would pass 255, as 130 at 128 gives
                // 259, hence the clamp.
                const unsigned whole = (unsigned(pixel[c]) * 255 + alpha / 2) / alpha;
                pixel[c] = static_cast<unsigned char>(whole > 255 ? 255 : whole);
            }
        }
    }
}

Result Outcome(int code, std::string why) {
    return code == PAGERIP_OK ? Result::Ok() : Result::Fail(code, std::move(why));
}

}  // namespace

// Returns null on any failure. The budget must outlive the context, which frees its memory through
// it.
fz_context* NewContext(MemoryBudget* budget, PageWarnings* listener) {
    const fz_alloc_context allocator = budget->Allocator();
    fz_context* ctx = fz_new_context(&allocator, nullptr, kStoreLimit);
    if (!ctx) {
        return nullptr;
    }
    fz_set_error_callback(ctx, Quiet, nullptr);
    fz_set_warning_callback(ctx, Quiet, nullptr);
    // Comes after the silent callbacks, so that they cannot overwrite what the listener sets.
    if (listener) {
        listener->Listen(ctx);
    }
    int failed = 0;
    fz_var(failed);
    fz_try(ctx) {
        fz_register_document_handler(ctx, &xps_document_handler);
        fz_set_aa_level(ctx, kAntiAliasBits);
    }
    fz_catch(ctx) {
        failed = 1;
    }
    if (failed) {
        fz_drop_context(ctx);
        return nullptr;
    }
    return ctx;
}

void DropContext(fz_context* ctx) {
    fz_drop_context(ctx);
}

// *document and *pageCount are written only on success; on failure nothing is left for the caller
// to drop.
Result OpenDocument(fz_context* ctx, const char* path, fz_document** document, int* pageCount) {
    std::string why;
    fz_document* doc = nullptr;
    fz_stream* stream = nullptr;
    int count = 0;
    int code = PAGERIP_OK;
    // Without fz_var, a local changed inside fz_try may hold a stale value after the longjmp.
    fz_var(code);
    fz_var(doc);
    fz_var(stream);
    fz_var(count);
    fz_try(ctx) {
        stream = fz_open_file(ctx, path);
    }
    fz_catch(ctx) {
        code = CaughtCode(ctx, PAGERIP_E_OPEN, &why);
    }
    if (code != PAGERIP_OK) {
        return Outcome(code, why);
    }
    fz_try(ctx) {
        // The MIME type selects the handler, so the file's name or extension plays no part.
        doc = fz_open_document_with_stream(ctx, "application/vnd.ms-xpsdocument", stream);
        count = fz_count_pages(ctx, doc);
    }
    fz_always(ctx) {
        // The document keeps its own reference to the stream, so this one goes on success and
        // failure alike.
        fz_drop_stream(ctx, stream);
    }
    fz_catch(ctx) {
        code = CaughtCode(ctx, PAGERIP_E_OPEN, &why);
        // A memory error says nothing about the file, so it keeps its message as it is.
        if (code == PAGERIP_E_OPEN) {
            why = "not an XPS package: " + why;
        }
    }
    if (code == PAGERIP_OK && count <= 0) {
        code = PAGERIP_E_OPEN;
        why = "the document has no pages";
    }
    if (code != PAGERIP_OK) {
        // Not null when the document opened but its pages could not be counted, or there were
        // none.
        fz_drop_document(ctx, doc);
        return Outcome(code, why);
    }
    *document = doc;
    *pageCount = count;
    return Result::Ok();
}

void DropDocument(fz_context* ctx, fz_document* document) {
    fz_drop_document(ctx, document);
}

Result LoadPage(fz_context* ctx, fz_document* document, int index, double xDpi, double yDpi,
                Page* page) {
    std::string why;
    fz_page* loaded = nullptr;
    fz_rect box = fz_empty_rect;
    int code = PAGERIP_OK;
    fz_var(code);
    fz_var(loaded);
    fz_var(box);
    fz_try(ctx) {
        loaded = fz_load_page(ctx, document, index);
        box = fz_bound_page(ctx, loaded);
    }
    fz_catch(ctx) {
        // The page may have loaded and only its bounds failed; otherwise this is null and the drop
        // does nothing.
        fz_drop_page(ctx, loaded);
        code = CaughtCode(ctx, PAGERIP_E_RENDER, &why);
    }
    if (code != PAGERIP_OK) {
        return Outcome(code, why);
    }
    page->page = loaded;
    page->list = nullptr;
    // MuPDF measures pages in points, 72 to the inch: a page 612 points wide at 300 dpi becomes
    // 2550 pixels.
    page->ctm = fz_scale(float(xDpi / 72.0), float(yDpi / 72.0));
    page->bounds = fz_round_rect(fz_transform_rect(box, page->ctm));
    return Result::Ok();
}

// The list is recorded unscaled, and DrawBand applies the page's ctm on replay. On failure
// page->list stays as it was, so a freshly loaded page can still be drawn directly.
Result RecordPage(fz_context* ctx, Page* page) {
    std::string why;
    fz_display_list* list = nullptr;
    int code = PAGERIP_OK;
    fz_var(code);
    fz_var(list);
    fz_try(ctx) {
        list = fz_new_display_list_from_page(ctx, page->page);
    }
    fz_catch(ctx) {
        code = CaughtCode(ctx, PAGERIP_E_RENDER, &why);
    }
    if (code == PAGERIP_OK) {
        page->list = list;
    }
    return Outcome(code, why);
}

void DropPage(fz_context* ctx, Page* page) {
    fz_drop_display_list(ctx, page->list);
    fz_drop_page(ctx, page->page);
    // Cleared so that a second drop does nothing.
    page->list = nullptr;
    page->page = nullptr;
}

Result DrawBand(fz_context* ctx, const Page& page, int y, int rows, unsigned char* bgr) {
    return DrawBand(ctx, page, y, rows, Background{}, bgr);
}

// `y` counts rows from the top of the page's bounds. `pixels` must hold rows * width * 3 bytes, or
// * 4 with a transparent background, without padding between rows.
Result DrawBand(fz_context* ctx, const Page& page, int y, int rows, const Background& background,
                unsigned char* pixels) {
    std::string why;
    fz_irect band = page.bounds;
    band.y0 = page.bounds.y0 + y;
    band.y1 = band.y0 + rows;
    const int alpha = background.transparent ? 1 : 0;
    fz_pixmap* pixmap = nullptr;
    fz_device* device = nullptr;
    int code = PAGERIP_OK;
    fz_var(code);
    fz_var(pixmap);
    fz_var(device);
    fz_try(ctx) {
        // The pixmap wraps the caller's buffer, so drawing lands there directly and dropping the
        // pixmap does not free it.
        pixmap =
            fz_new_pixmap_with_bbox_and_data(ctx, fz_device_bgr(ctx), band, nullptr, alpha, pixels);
        if (background.transparent) {
            fz_clear_pixmap(ctx, pixmap);
        } else if (background.IsWhite()) {
            fz_clear_pixmap_with_value(ctx, pixmap, 255);
        } else {
            FillBand(pixmap, background);
        }
        device = fz_new_draw_device(ctx, fz_identity, pixmap);
        if (page.list) {
            // The band's rectangle lets MuPDF skip list items that lie outside it; without a list
            // the whole page is interpreted again for each band.
            fz_run_display_list(ctx, page.list, device, page.ctm, fz_rect_from_irect(band),
                                nullptr);
        } else {
            fz_run_page(ctx, page.page, device, page.ctm, nullptr);
        }
        // Closing finishes the drawing, and must come before the colours are divided: MuPDF blends
        // in premultiplied values.
        fz_close_device(ctx, device);
        if (background.transparent) {
            Unpremultiply(pixmap);
        }
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) {
        code = CaughtCode(ctx, PAGERIP_E_RENDER, &why);
    }
    return Outcome(code, why);
}

}  // namespace render::pagerip::mu
