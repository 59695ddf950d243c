#include "render/pagerip/DocumentRenderer.h"

#include <algorithm>
#include <cstdint>

#include "render/pagerip/BmpBandFile.h"
#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/pagerip.h"

namespace render::pagerip {
namespace {

struct PageGuard {
    fz_context* ctx;
    mu::Page page;
    ~PageGuard() { mu::DropPage(ctx, &page); }
};

// Draws a loaded page band by band into its file.
int DrawPage(fz_context* ctx, mu::Page& page, const RenderRequest& request, const std::string& path,
             int64_t width, int64_t height, size_t bandBytes, BandBuffer& band,
             std::string* detail) {
    const size_t rowBytes = size_t(width) * 3;
    const int bandRows = int(std::clamp<uint64_t>(bandBytes / rowBytes, 1, uint64_t(height)));
    if (bandRows < height) {
        const int code = mu::RecordPage(ctx, &page, detail);
        if (code != PAGERIP_OK) {
            return code;
        }
    }
    unsigned char* pixels = band.Reserve(rowBytes * size_t(bandRows));
    if (!pixels) {
        return PAGERIP_E_MEMORY;
    }
    BmpBandFile file;
    int code = file.Create(path, int(width), int(height), request.xDpi, request.yDpi);
    for (int y = 0; code == PAGERIP_OK && y < height; y += bandRows) {
        const int rows = int(std::min<int64_t>(bandRows, height - y));
        code = mu::DrawBand(ctx, page, y, rows, pixels, detail);
        if (code == PAGERIP_OK) {
            code = file.WriteRows(y, rows, pixels, rowBytes);
        }
    }
    if (code == PAGERIP_OK) {
        code = file.Commit();
    }
    if (code == PAGERIP_E_WRITE) {
        *detail = file.Error();
    }
    return code;
}

// "page N could not be rendered: ..." and the like for a failure of page `number`.
void DescribePageFailure(int code, int number, const std::string& detail, int64_t width,
                         int64_t height, std::string* why) {
    if (!why) {
        return;
    }
    const std::string page = "page " + std::to_string(number);
    switch (code) {
        case PAGERIP_E_WRITE:
            *why = detail;
            break;
        case PAGERIP_E_TOO_LARGE:
            *why = page + " is too large: " + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels";
            break;
        case PAGERIP_E_MEMORY:
            *why = page + " could not be rendered: out of memory";
            break;
        default:
            *why = page + " could not be rendered" + (detail.empty() ? "" : ": " + detail);
            break;
    }
}

int RenderPage(fz_context* ctx, PagedDocument& document, int index, const RenderRequest& request,
               const std::string& path, size_t bandBytes, BandBuffer& band, std::string* why) {
    PageGuard guard{ctx, {}};
    mu::Page& page = guard.page;
    std::string detail;
    int64_t width = 0;
    int64_t height = 0;
    fz_document* holder = nullptr;
    int inner = 0;
    int code = document.Locate(index, &holder, &inner, &detail);
    if (code == PAGERIP_OK) {
        code = mu::LoadPage(ctx, holder, inner, request.xDpi, request.yDpi, &page, &detail);
    }
    if (code == PAGERIP_OK) {
        width = int64_t(page.bounds.x1) - page.bounds.x0;
        height = int64_t(page.bounds.y1) - page.bounds.y0;
        if (width <= 0 || height <= 0) {
            code = PAGERIP_E_RENDER;
            detail = "the page has no area";
        } else if (!BmpBandFile::Fits(width, height)) {
            code = PAGERIP_E_TOO_LARGE;
        }
    }
    if (code == PAGERIP_OK) {
        code = DrawPage(ctx, page, request, path, width, height, bandBytes, band, &detail);
    }
    if (code != PAGERIP_OK) {
        DescribePageFailure(code, index + 1, detail, width, height, why);
    }
    return code;
}

}  // namespace

int ResolvePages(const RenderRequest& request, int pageCount, int* first, int* last,
                 std::string* why) {
    const int from = request.firstPage > 0 ? request.firstPage : 1;
    const int to = request.lastPage > 0 ? std::min(request.lastPage, pageCount) : pageCount;
    if (from > pageCount || from > to) {
        if (why) {
            *why = "first page " + std::to_string(from) + " is past the document's last page " +
                   std::to_string(pageCount);
        }
        return PAGERIP_E_ARGUMENTS;
    }
    *first = from;
    *last = to;
    return PAGERIP_OK;
}

int RenderPages(fz_context* ctx, PagedDocument& document, int first, int last,
                const RenderRequest& request, const OutputTemplate& names, BandBuffer& band,
                std::string* why, size_t bandBytes) {
    for (int number = first; number <= last; ++number) {
        const int code = RenderPage(ctx, document, number - 1, request, names.Expand(number),
                                    std::max<size_t>(bandBytes, 1), band, why);
        if (code != PAGERIP_OK) {
            return code;
        }
    }
    return PAGERIP_OK;
}

int RenderDocument(fz_context* ctx, const RenderRequest& request, const OutputTemplate& names,
                   size_t bandBytes) {
    PagedDocument document(ctx);
    std::string why;
    int code = document.Open(request.documentPath.c_str(), &why);
    if (code != PAGERIP_OK) {
        return code;
    }
    int first = 0;
    int last = 0;
    code = ResolvePages(request, document.PageCount(), &first, &last);
    if (code != PAGERIP_OK) {
        return code;
    }
    BandBuffer band;
    return RenderPages(ctx, document, first, last, request, names, band, nullptr, bandBytes);
}

}  // namespace render::pagerip
