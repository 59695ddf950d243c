/*
 * Turns a run of document pages into one BMP file each while holding a single band of pixels at a
 * time. RenderDocument opens the document and settles the range, RenderPages walks it in order,
 * and RenderPage locates, loads and measures a page before DrawPage alternates between drawing a
 * band and writing it. Failures travel as Result values: a step runs only while the result so far
 * is good, and RenderPage adds the page number on the way out. The band buffer is shared by all
 * pages of a run, so its pixels last only until the next band is drawn.
 */
#include "render/pagerip/DocumentRenderer.h"

#include <algorithm>
#include <cstdint>

#include "render/pagerip/BmpBandFile.h"
#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/pagerip.h"

namespace render::pagerip {
namespace {

// Drops the page on every return from RenderPage. That includes a failed Locate, when DropPage
// gets a page that was never loaded.
struct PageGuard {
    fz_context* ctx;
    mu::Page page;
    ~PageGuard() { mu::DropPage(ctx, &page); }
};

// Draws a loaded page band by band into its file.
Result DrawPage(fz_context* ctx, mu::Page& page, const RenderRequest& request,
                const std::string& path, int64_t width, int64_t height, size_t bandBytes,
                BandBuffer& band) {
    const size_t rowBytes = size_t(width) * 3;
    // With 16 MiB and a page of 2480 x 3508 pixels, a row takes 7440 bytes and 2255 rows fit, so
    // the bands have 2255 and 1253 rows. The lower bound of 1 lets a row wider than the budget
    // through, and the buffer then exceeds bandBytes. The width must not be 0 here; RenderPage
    // sees to that.
    const int bandRows = int(std::clamp<uint64_t>(bandBytes / rowBytes, 1, uint64_t(height)));
    // Only a page drawn in several bands is recorded; one that fits a single band is drawn just
    // once.
    if (bandRows < height) {
        if (Result recorded = mu::RecordPage(ctx, &page); !recorded) {
            return recorded;
        }
    }
    // Reserved before the file is created, so running out of memory here touches no file.
    unsigned char* pixels = band.Reserve(rowBytes * size_t(bandRows));
    if (!pixels) {
        return Result::Fail(PAGERIP_E_MEMORY, "out of memory");
    }
    BmpBandFile file;
    Result result = file.Create(path, int(width), int(height), request.xDpi, request.yDpi);
    for (int y = 0; result && y < height; y += bandRows) {
        const int rows = int(std::min<int64_t>(bandRows, height - y));
        result = mu::DrawBand(ctx, page, y, rows, pixels);
        if (result) {
            result = file.WriteRows(y, rows, pixels, rowBytes);
        }
    }
    // Reached with a good result only after every row is written; a failed band ends the loop and
    // skips the commit.
    if (result) {
        result = file.Commit();
    }
    return result;
}

// The failure of page `number` told as "page N could not be rendered: ..." and the like; a
// file that cannot be written speaks for itself.
Result PageFailure(const Result& failure, int number, int64_t width, int64_t height) {
    const std::string page = "page " + std::to_string(number);
    const std::string& detail = failure.error();
    switch (failure.code()) {
        case PAGERIP_E_WRITE:
            return failure;
        case PAGERIP_E_TOO_LARGE:
            return Result::Fail(failure.code(), page + " is too large: " + std::to_string(width) +
                                                    " x " + std::to_string(height) + " pixels");
        // The detail is left out so that the text ends in "out of memory", which the caller builds
        // on.
        case PAGERIP_E_MEMORY:
            return Result::Fail(failure.code(), page + " could not be rendered: out of memory");
        default:
            return Result::Fail(failure.code(), page + " could not be rendered" +
                                                    (detail.empty() ? "" : ": " + detail));
    }
}

Result RenderPage(fz_context* ctx, PagedDocument& document, int index, const RenderRequest& request,
                  const std::string& path, size_t bandBytes, BandBuffer& band) {
    PageGuard guard{ctx, {}};
    mu::Page& page = guard.page;
    int64_t width = 0;
    int64_t height = 0;
    fz_document* holder = nullptr;
    int inner = 0;
    Result result = document.Locate(index, &holder, &inner);
    if (result) {
        result = mu::LoadPage(ctx, holder, inner, request.xDpi, request.yDpi, &page);
    }
    if (result) {
        // Widened before subtracting, so bounds far apart cannot overflow an int: -2000000000 and
        // 2000000000 give 4000000000.
        width = int64_t(page.bounds.x1) - page.bounds.x0;
        height = int64_t(page.bounds.y1) - page.bounds.y0;
        if (width <= 0 || height <= 0) {
            result = Result::Fail(PAGERIP_E_RENDER, "the page has no area");
        } else if (!BmpBandFile::Fits(width, height)) {
            // DrawPage narrows both sizes to int, so this test has to come first. The text stays
            // empty because PageFailure puts the sizes in.
            result = Result::Fail(PAGERIP_E_TOO_LARGE, "");
        }
    }
    if (result) {
        result = DrawPage(ctx, page, request, path, width, height, bandBytes, band);
    }
    return result ? result : PageFailure(result, index + 1, width, height);
}

}  // namespace

// Zero or less means "not given". For 10 pages, a request of 0 to 99 gives 1 to 10, and 3 to 0
// gives 3 to 10. A document without pages fails too, as 1 is past 0, so success always means a
// range of at least one page. On failure *first and *last keep their values.
Result ResolvePages(const RenderRequest& request, int pageCount, int* first, int* last) {
    const int from = request.firstPage > 0 ? request.firstPage : 1;
    const int to = request.lastPage > 0 ? std::min(request.lastPage, pageCount) : pageCount;
    if (from > pageCount || from > to) {
        return Result::Fail(PAGERIP_E_ARGUMENTS, "first page " + std::to_string(from) +
                                                     " is past the document's last page " +
                                                     std::to_string(pageCount));
    }
    *first = from;
    *last = to;
    return Result::Ok();
}

Result RenderPages(fz_context* ctx, PagedDocument& document, int first, int last,
                   const RenderRequest& request, const OutputTemplate& names, BandBuffer& band,
                   size_t bandBytes, PageWarnings* warnings) {
    for (int number = first; number <= last; ++number) {
        if (warnings) {
            warnings->BeginPage(ctx, number);
        }
        Result rendered = RenderPage(ctx, document, number - 1, request, names.Expand(number),
                                     std::max<size_t>(bandBytes, 1), band);
        // Ends the page before the result is looked at, so a failing page is closed as well.
        if (warnings) {
            warnings->EndPage(ctx);
        }
        if (!rendered) {
            return rendered;
        }
    }
    return Result::Ok();
}

Result RenderDocument(fz_context* ctx, const RenderRequest& request, const OutputTemplate& names,
                      size_t bandBytes) {
    PagedDocument document(ctx);
    if (Result opened = document.Open(request.documentPath.c_str()); !opened) {
        return opened;
    }
    int first = 0;
    int last = 0;
    if (Result resolved = ResolvePages(request, document.PageCount(), &first, &last); !resolved) {
        return resolved;
    }
    BandBuffer band;
    return RenderPages(ctx, document, first, last, request, names, band, bandBytes);
}

}  // namespace render::pagerip
