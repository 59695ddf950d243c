/*
 * Writes chosen pages of an open document into a new PDF that takes its place only when it is
 * complete. WritePdf checks the page numbers, creates the file, and then opens the writer, runs
 * the pages into it, closes it and drops it, in that order; a failed step skips the later ones but
 * not the drop. The file is committed at the very end, or discarded after a failure. The helpers
 * catch MuPDF's errors and hand them on as a Result, except FillBackground, which throws them on
 * to WritePage.
 */
#include "render/pagerip/PdfExport.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/AtomicWrite.h"
#include "render/pagerip/PdfOutput.h"
#include "render/pagerip/pagerip.h"

namespace render::pagerip {
namespace {

// Deflated streams: a third to a tenth of the size for a little more time.
constexpr const char* kWriterOptions = "compress";

// MuPDF's message for the error just caught, on one line; the code for it.
int Caught(fz_context* ctx, int otherwise, std::string* why) {
    std::string text = fz_caught_message(ctx);
    const size_t end = text.find_first_of("\r\n");
    // A message of several lines keeps its first line only.
    if (end != std::string::npos) {
        text.erase(end);
    }
    *why = std::move(text);
    return fz_caught(ctx) == FZ_ERROR_MEMORY ? PAGERIP_E_MEMORY : otherwise;
}

Result OpenWriter(fz_context* ctx, common::AtomicWrite& file, fz_document_writer** writer) {
    std::string why;
    int code = PAGERIP_OK;
    fz_output* out = nullptr;
    fz_var(code);
    fz_var(out);
    fz_try(ctx) {
        out = NewAtomicOutput(ctx, file);
        // The writer owns the output from here on, also when it cannot be made.
        fz_output* handed = out;
        // Cleared before the call, or fz_catch would drop an output the writer has already taken
        // over.
        out = nullptr;
        *writer = fz_new_pdf_writer_with_output(ctx, handed, kWriterOptions);
    }
    fz_catch(ctx) {
        fz_drop_output(ctx, out);
        code = Caught(ctx, PAGERIP_E_WRITE, &why);
    }
    return code == PAGERIP_OK ? Result::Ok() : Result::Fail(code, std::move(why));
}

// Fills `bounds` with the background's colour (called under fz_try).
void FillBackground(fz_context* ctx, fz_device* device, fz_rect bounds,
                    const Background& background) {
    // Made outside fz_try: if this fails there is no path to drop, and the error goes straight to
    // WritePage.
    fz_path* path = fz_new_path(ctx);
    fz_try(ctx) {
        fz_rectto(ctx, path, bounds.x0, bounds.y0, bounds.x1, bounds.y1);
        // MuPDF takes colour parts from 0 to 1: 255 becomes 1 and 51 becomes 0.2.
        const float colour[3] = {background.red / 255.0f, background.green / 255.0f,
                                 background.blue / 255.0f};
        fz_fill_path(ctx, device, path, 0, fz_identity, fz_device_rgb(ctx), colour, 1.0f,
                     fz_default_color_params);
    }
    fz_always(ctx) {
        fz_drop_path(ctx, path);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// Runs page `inner` of `document` into a new page of the writer, as large as the page.
Result WritePage(fz_context* ctx, fz_document_writer* writer, fz_document* document, int inner,
                 const Background& background) {
    std::string why;
    int code = PAGERIP_OK;
    fz_page* page = nullptr;
    fz_var(code);
    fz_var(page);
    fz_try(ctx) {
        page = fz_load_page(ctx, document, inner);
        const fz_rect bounds = fz_bound_page(ctx, page);
        // The device belongs to the writer, which finishes it in fz_end_page, so it is not dropped
        // here.
        fz_device* device = fz_begin_page(ctx, writer, bounds);
        // The fill must come before the page's content, which it would otherwise cover. White and
        // transparent backgrounds add nothing to the PDF.
        if (!background.transparent && !background.IsWhite()) {
            FillBackground(ctx, device, bounds, background);
        }
        // The identity matrix leaves the page at its own size, matching the bounds given to
        // fz_begin_page.
        fz_run_page(ctx, page, device, fz_identity, nullptr);
        fz_end_page(ctx, writer);
    }
    fz_always(ctx) {
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        code = Caught(ctx, PAGERIP_E_RENDER, &why);
    }
    return code == PAGERIP_OK ? Result::Ok() : Result::Fail(code, std::move(why));
}

Result CloseWriter(fz_context* ctx, fz_document_writer* writer) {
    std::string why;
    int code = PAGERIP_OK;
    fz_var(code);
    fz_try(ctx) {
        // Closing writes the end of the PDF, so a write error may show only here; dropping the
        // writer alone would leave the document unfinished.
        fz_close_document_writer(ctx, writer);
    }
    fz_catch(ctx) {
        code = Caught(ctx, PAGERIP_E_WRITE, &why);
    }
    return code == PAGERIP_OK ? Result::Ok() : Result::Fail(code, std::move(why));
}

Result WritePages(fz_context* ctx, PagedDocument& document, const std::vector<int>& pages,
                  fz_document_writer* writer, PageWarnings* warnings,
                  const Background& background) {
    // Pages go out in the order given, a repeated number as often as it is listed. Each step into
    // another run makes Locate open that run, so numbers that jump back and forth cost more.
    for (const int number : pages) {
        fz_document* inside = nullptr;
        int inner = 0;
        // Locate counts from 0. It runs before BeginPage, so what MuPDF says while a run is opened
        // is not taken for this page's warnings.
        Result located = document.Locate(number - 1, &inside, &inner);
        if (located) {
            if (warnings) {
                warnings->BeginPage(ctx, number);
            }
            located = WritePage(ctx, writer, inside, inner, background);
            if (warnings) {
                // Done after a failure too, so the warnings heard up to then are kept.
                warnings->EndPage(ctx);
            }
        }
        // The first page that fails ends the export, and its number goes into the message.
        if (!located) {
            const std::string what =
                located.code() == PAGERIP_E_MEMORY
                    ? "page " + std::to_string(number) + ": " + located.error() + ": out of memory"
                    : "page " + std::to_string(number) +
                          " could not be written to the PDF: " + located.error();
            return Result::Fail(located.code(), what);
        }
    }
    return Result::Ok();
}

}  // namespace

Result WritePdf(fz_context* ctx, PagedDocument& document, const std::vector<int>& pages,
                const std::string& target, PageWarnings* warnings,
                const Background& background) {
    if (pages.empty()) {
        return Result::Fail(PAGERIP_E_ARGUMENTS, "no pages to write");
    }
    // Every number is checked before the file is created, so a wrong one is refused before any
    // work is done.
    for (const int number : pages) {
        if (number < 1 || number > document.PageCount()) {
            return Result::Fail(PAGERIP_E_ARGUMENTS,
                                "page " + std::to_string(number) + " is not in the document (" +
                                    std::to_string(document.PageCount()) + " pages)");
        }
    }
    common::AtomicWrite file(target);
    if (!file.Create(common::NewFileMode())) {
        return Result::Fail(PAGERIP_E_WRITE,
                            "cannot write " + target + ": " + std::strerror(file.Error()));
    }
    fz_document_writer* writer = nullptr;
    Result written = OpenWriter(ctx, file, &writer);
    if (written) {
        written = WritePages(ctx, document, pages, writer, warnings, background);
    }
    if (written) {
        written = CloseWriter(ctx, writer);
        // Only a write error gets the target's name; a memory error keeps its own code and words.
        if (!written && written.code() == PAGERIP_E_WRITE) {
            written =
                Result::Fail(PAGERIP_E_WRITE, "cannot write " + target + ": " + written.error());
        }
    }
    // Dropped before Commit or Discard, since the writer owns the output made over `file`. It is
    // null when OpenWriter failed.
    if (writer != nullptr) {
        fz_drop_document_writer(ctx, writer);
    }
    if (!written) {
        file.Discard();
        return written;
    }
    // Reached only once the writer has closed without error, so an unfinished PDF is never
    // committed.
    if (!file.Commit()) {
        return Result::Fail(PAGERIP_E_WRITE,
                            "cannot write " + target + ": " + std::strerror(file.Error()));
    }
    return Result::Ok();
}

}  // namespace render::pagerip
