/*
 * Opens an XPS package and finds, for a page of the whole document, the MuPDF document that holds
 * it. Open tries the indexed archive and its page list first; when either cannot be had, it starts
 * again and lets MuPDF read the file whole. In runs, Locate turns a page index into a run and a
 * place within it, and OpenRun swaps the one open run for another when needed.
 */
#include "render/pagerip/PagedDocument.h"

#include <algorithm>

#include "render/pagerip/IndexedZip.h"
#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/PageList.h"
#include "render/pagerip/PageRunArchive.h"
#include "render/pagerip/pagerip.h"

namespace render::pagerip {
namespace {

// The functions that call into MuPDF hold plain values only: MuPDF's errors unwind by longjmp.

int Caught(fz_context* ctx, char* why, size_t size) {
    fz_strlcpy(why, fz_caught_message(ctx), size);
    return fz_caught(ctx) == FZ_ERROR_MEMORY ? PAGERIP_E_MEMORY : PAGERIP_E_OPEN;
}

// The package's file and its indexed archive; 0, or a code with MuPDF's words in `why` (a
// package libzip cannot read gives no archive and no error).
int OpenPackage(fz_context* ctx, const char* path, fz_stream** stream, fz_archive** archive,
                char* why, size_t size) {
    fz_stream* file = nullptr;
    int code = PAGERIP_OK;
    // Without fz_var, a value set inside fz_try may be lost when an error jumps out of it.
    fz_var(file);
    fz_var(code);
    fz_try(ctx) {
        file = fz_open_file(ctx, path);
    }
    fz_catch(ctx) {
        code = Caught(ctx, why, size);
    }
    if (code != PAGERIP_OK) {
        return code;
    }
    fz_archive* opened = nullptr;
    fz_var(opened);
    fz_try(ctx) {
        opened = OpenIndexedZip(ctx, file);
    }
    fz_catch(ctx) {
        // Only running out of memory counts as a failure here; after another error `opened` stays
        // null, and Open falls back to the whole document.
        if (fz_caught(ctx) == FZ_ERROR_MEMORY) {
            code = Caught(ctx, why, size);
        }
    }
    if (code != PAGERIP_OK) {
        fz_drop_stream(ctx, file);
        return code;
    }
    *stream = file;
    *archive = opened;
    return PAGERIP_OK;
}

// Opens pages[first, first + count) as a document of their own; 0 or a code.
int OpenRunDocument(fz_context* ctx, fz_stream* stream, fz_archive* package,
                    const std::vector<std::string>& pages, size_t first, size_t count,
                    fz_document** document, char* why, size_t size) {
    fz_archive* run = nullptr;
    fz_document* opened = nullptr;
    int code = PAGERIP_OK;
    fz_var(run);
    fz_var(opened);
    fz_var(code);
    fz_try(ctx) {
        run = OpenPageRunArchive(ctx, package, pages, first, count);
        OfferArchive(run);
        opened = fz_open_document_with_stream(ctx, "application/vnd.ms-xpsdocument", stream);
        // Locate reckons a page's place from runs of fixed length, so a run with a page more or
        // less would show wrong pages.
        if (fz_count_pages(ctx, opened) != int(count)) {
            fz_throw(ctx, FZ_ERROR_GENERIC, "the document's pages cannot be told apart");
        }
    }
    fz_always(ctx) {
        // The offer is withdrawn after success and failure alike, before the archive's reference
        // is dropped.
        OfferArchive(nullptr);
        fz_drop_archive(ctx, run);
    }
    fz_catch(ctx) {
        fz_drop_document(ctx, opened);
        opened = nullptr;
        code = Caught(ctx, why, size);
        // Caught calls every error but memory a failed opening; here the package is already open
        // and a page is being asked for, so it becomes a render error.
        if (code == PAGERIP_E_OPEN) {
            code = PAGERIP_E_RENDER;
        }
    }
    *document = opened;
    return code;
}

}  // namespace

Result PagedDocument::Open(const char* path) {
    Close();
    char message[512] = "";
    const int code = OpenPackage(ctx_, path, &stream_, &package_, message, sizeof message);
    if (code != PAGERIP_OK) {
        return Result::Fail(code, message);
    }
    if (package_ && ReadPageList(ctx_, package_, &pages_) && !pages_.empty()) {
        // Held to 2^30 so that the count fits an int.
        pageCount_ = int(std::min<size_t>(pages_.size(), size_t(1) << 30));
        return Result::Ok();
    }
    // MuPDF reads the document alone, and says what it makes of it.
    Close();
    // Close has set package_ back to null, so InRuns says no and Locate goes by whole_.
    return mu::OpenDocument(ctx_, path, &whole_, &pageCount_);
}

// May be called again, or with nothing open: each pointer is tested first and cleared after its
// drop.
void PagedDocument::Close() {
    if (run_) {
        fz_drop_document(ctx_, run_);
        run_ = nullptr;
    }
    runIndex_ = -1;
    if (whole_) {
        fz_drop_document(ctx_, whole_);
        whole_ = nullptr;
    }
    if (package_) {
        fz_drop_archive(ctx_, package_);
        package_ = nullptr;
    }
    if (stream_) {
        fz_drop_stream(ctx_, stream_);
        stream_ = nullptr;
    }
    pages_.clear();
    pages_.shrink_to_fit();
    pageCount_ = 0;
}

Result PagedDocument::OpenRun(int run) {
    // The old run goes first, so at most one is open, and a document Locate gave out from it must
    // no longer be used. If the new run fails, runIndex_ stays -1 and the next Locate tries again.
    fz_drop_document(ctx_, run_);
    run_ = nullptr;
    runIndex_ = -1;
    // With 600 pages, run 2 starts at 512 and holds the remaining 88.
    const size_t first = size_t(run) * kRunPages;
    const size_t count = std::min<size_t>(kRunPages, pages_.size() - first);
    char message[512] = "";
    const int code = OpenRunDocument(ctx_, stream_, package_, pages_, first, count, &run_, message,
                                     sizeof message);
    if (code != PAGERIP_OK) {
        return Result::Fail(code, message);
    }
    runIndex_ = run;
    return Result::Ok();
}

Result PagedDocument::Locate(int index, fz_document** document, int* inner) {
    if (index < 0 || index >= pageCount_) {
        return Result::Fail(PAGERIP_E_RENDER, "no such page");
    }
    if (whole_) {
        *document = whole_;
        *inner = index;
        return Result::Ok();
    }
    // Index 599 lies in run 2, at place 87.
    const int run = index / kRunPages;
    if (run != runIndex_) {
        if (Result opened = OpenRun(run); !opened) {
            return opened;
        }
    }
    *document = run_;
    *inner = index % kRunPages;
    return Result::Ok();
}

}  // namespace render::pagerip
