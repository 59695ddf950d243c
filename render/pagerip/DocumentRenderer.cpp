#include "DocumentRenderer.h"

#include <algorithm>
#include <cstdint>

#include "BmpBandFile.h"
#include "HugeMemory.h"
#include "MuPdfPages.h"
#include "pagerip.h"

namespace pagerip {
namespace {

// Pixel memory for one band, kept from page to page and never cleared: every band is painted
// white before it is drawn.
class BandBuffer {
public:
    BandBuffer() = default;
    ~BandBuffer() { UnmapHuge(data_, size_); }
    BandBuffer(const BandBuffer&) = delete;
    BandBuffer& operator=(const BandBuffer&) = delete;

    // Null when the memory cannot be had.
    unsigned char* Reserve(size_t size) {
        if (size > size_) {
            UnmapHuge(data_, size_);
            data_ = static_cast<unsigned char*>(MapHuge(size));
            size_ = data_ ? size : 0;
        }
        return data_;
    }

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

struct PageGuard {
    fz_context* ctx;
    mu::Page page;
    ~PageGuard() { mu::DropPage(ctx, &page); }
};

int RenderPage(fz_context* ctx, fz_document* document, int index, const RenderRequest& request,
               const std::string& path, size_t bandBytes, BandBuffer& band) {
    PageGuard guard{ctx, {}};
    mu::Page& page = guard.page;
    int code = mu::LoadPage(ctx, document, index, request.xDpi, request.yDpi, &page);
    if (code != PAGERIP_OK) {
        return code;
    }
    const int64_t width = int64_t(page.bounds.x1) - page.bounds.x0;
    const int64_t height = int64_t(page.bounds.y1) - page.bounds.y0;
    if (width <= 0 || height <= 0) {
        return PAGERIP_E_RENDER;
    }
    if (!BmpBandFile::Fits(width, height)) {
        return PAGERIP_E_TOO_LARGE;
    }
    const size_t rowBytes = size_t(width) * 3;
    const int bandRows = int(std::clamp<uint64_t>(bandBytes / rowBytes, 1, uint64_t(height)));
    if (bandRows < height) {
        code = mu::RecordPage(ctx, &page);
        if (code != PAGERIP_OK) {
            return code;
        }
    }
    unsigned char* pixels = band.Reserve(rowBytes * size_t(bandRows));
    if (!pixels) {
        return PAGERIP_E_MEMORY;
    }

    BmpBandFile file;
    code = file.Create(path, int(width), int(height), request.xDpi, request.yDpi);
    for (int y = 0; code == PAGERIP_OK && y < height; y += bandRows) {
        const int rows = int(std::min<int64_t>(bandRows, height - y));
        code = mu::DrawBand(ctx, page, y, rows, pixels);
        if (code == PAGERIP_OK) {
            code = file.WriteRows(y, rows, pixels, rowBytes);
        }
    }
    return code == PAGERIP_OK ? file.Commit() : code;
}

struct DocumentGuard {
    fz_context* ctx;
    fz_document* document;
    ~DocumentGuard() { mu::DropDocument(ctx, document); }
};

}  // namespace

int RenderDocument(fz_context* ctx, const RenderRequest& request, const OutputTemplate& names,
                   size_t bandBytes) {
    fz_document* document = nullptr;
    int pageCount = 0;
    int code = mu::OpenDocument(ctx, request.documentPath.c_str(), &document, &pageCount);
    if (code != PAGERIP_OK) {
        return code;
    }
    DocumentGuard guard{ctx, document};
    BandBuffer band;
    for (int index = 0; index < pageCount; ++index) {
        code = RenderPage(ctx, document, index, request, names.Expand(index + 1),
                          std::max<size_t>(bandBytes, 1), band);
        if (code != PAGERIP_OK) {
            return code;
        }
    }
    return PAGERIP_OK;
}

}  // namespace pagerip
