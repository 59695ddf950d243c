/*
 * Draws a page in horizontal bands and copies the requested rows out of them, with the stamp on
 * top. Use has to succeed before Copy or Text: it loads the page, checks its size and settles the
 * band height. Copy then goes through the rows band by band, and DrawBandOf draws only when the
 * buffer holds some other band. The collecting of warnings starts in Use and ends at a failure or
 * once the last missing band is drawn, so it can span many calls.
 */
#include "render/pagerip/PageRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "render/pagerip/BmpBandFile.h"
#include "render/pagerip/DocumentRenderer.h"
#include "render/pagerip/PageText.h"
#include "render/pagerip/pagerip.h"

namespace render::pagerip {
namespace {

// Keeps the failure's code and rewrites only its text. The size is used for PAGERIP_E_TOO_LARGE
// alone, so other failures may pass zeros.
Result Named(const Result& failure, int number, int width, int height) {
    const std::string page = "page " + std::to_string(number);
    switch (failure.code()) {
        case PAGERIP_E_TOO_LARGE:
            return Result::Fail(failure.code(), page + " is too large: " + std::to_string(width) +
                                                    " x " + std::to_string(height) + " pixels");
        case PAGERIP_E_MEMORY:
            return Result::Fail(failure.code(), page + " could not be rendered: out of memory");
        default:
            return Result::Fail(failure.code(),
                                page + " could not be rendered" +
                                    (failure.error().empty() ? "" : ": " + failure.error()));
    }
}

}  // namespace

// Counts 3 bytes a pixel even when the background adds alpha, which keeps the bands the same on
// every background. The width must be above 0, as it divides. With a width of 1000 and 1,000,000
// band bytes, a row takes 3000 and a band gets 333 rows; 2000 band bytes would give 0, raised to
// 1.
int PageRows::BandRows(int width, int height, size_t bandBytes) {
    const size_t rowBytes = size_t(width) * 3;
    return int(std::clamp<uint64_t>(std::max<size_t>(bandBytes, 1) / rowBytes, 1, uint64_t(height)));
}

// The buffer keeps its memory, but its pixels belong to the old page, hence heldBand_ goes to -1.
// The patch goes as well, since its size and place depend on the page's. The resolutions may stay,
// because Holds tests loaded_ first.
void PageRows::Drop() {
    if (loaded_) {
        mu::DropPage(ctx_, &page_);
    }
    page_ = {};
    loaded_ = false;
    number_ = 0;
    width_ = height_ = 0;
    bandRows_ = bandCount_ = drawnBands_ = 0;
    drawn_.clear();
    heldBand_ = -1;
    patch_ = {};
    patchReady_ = false;
}

// Only the patch is thrown away: the drawn bands never contain the stamp, so they remain usable.
void PageRows::SetStamp(StampRequest stamp) {
    if (!(stamp == stamp_)) {
        stamp_ = std::move(stamp);
        patch_ = {};
        patchReady_ = false;
    }
}

// The background decides both the colours and the bytes per pixel in the buffer, so the page is
// dropped and the next Use loads it afresh.
void PageRows::SetBackground(const Background& background) {
    if (!(background == background_)) {
        Drop();
        background_ = background;
    }
}

void PageRows::Release() {
    Drop();
    buffer_.Release();
}

Result PageRows::Use(PagedDocument& document, int number, double xDpi, double yDpi,
                     PageWarnings* warnings) {
    // Returns before the warnings are cleared, so those already collected for this page survive.
    // The document is not compared: Drop must be called before turning to another one.
    if (Holds(number, xDpi, yDpi)) {
        return Result::Ok();
    }
    Drop();
    if (warnings) {
        warnings->Clear();
        warnings->BeginPage(ctx_, number);
    }
    fz_document* holder = nullptr;
    int inner = 0;
    // Page numbers start at 1 here and at 0 in Locate, which gives the document holding the page
    // and the page's index in it.
    Result result = document.Locate(number - 1, &holder, &inner);
    if (result) {
        result = mu::LoadPage(ctx_, holder, inner, xDpi, yDpi, &page_);
    }
    if (!result) {
        page_ = {};
        if (warnings) {
            warnings->EndPage(ctx_);
        }
        return Named(result, number, 0, 0);
    }
    // Set before the size checks, so that Drop frees the page if one of them fails.
    loaded_ = true;
    // Widened to 64 bits before subtracting, so extreme bounds cannot overflow.
    const int64_t width = int64_t(page_.bounds.x1) - page_.bounds.x0;
    const int64_t height = int64_t(page_.bounds.y1) - page_.bounds.y0;
    if (width <= 0 || height <= 0) {
        result = Result::Fail(PAGERIP_E_RENDER, "the page has no area");
    } else if (!BmpBandFile::Fits(width, height)) {
        result = Result::Fail(PAGERIP_E_TOO_LARGE, "");
    }
    if (result) {
        bandRows_ = BandRows(int(width), int(height), kDefaultBandBytes);
        // Several bands mean running the page several times, so it is recorded once. A page that
        // fits one band needs no recording.
        if (bandRows_ < height) {
            result = mu::RecordPage(ctx_, &page_);
        }
    }
    if (!result) {
        Drop();
        if (warnings) {
            warnings->EndPage(ctx_);
        }
        return Named(result, number, int(width), int(height));
    }
    number_ = number;
    xDpi_ = xDpi;
    yDpi_ = yDpi;
    width_ = int(width);
    height_ = int(height);
    // Rounds up: 2000 rows in bands of 333 make 2332 / 333 = 7 bands, the last with 2 rows.
    bandCount_ = int((height + bandRows_ - 1) / bandRows_);
    drawn_.assign(size_t(bandCount_), false);
    return Result::Ok();
}

Result PageRows::DrawBandOf(int band, PageWarnings* warnings) {
    if (band == heldBand_) {
        return Result::Ok();
    }
    const size_t rowBytes = size_t(width_) * size_t(background_.PixelBytes());
    // Reserves a full band even for a shorter last one, so the size is the same for all bands of
    // the page.
    unsigned char* pixels = buffer_.Reserve(rowBytes * size_t(bandRows_));
    if (!pixels) {
        return Named(Result::Fail(PAGERIP_E_MEMORY, ""), number_, width_, height_);
    }
    // The old pixels are about to be overwritten. If drawing fails, no band may count as held, or
    // a later call would copy a half-drawn one.
    heldBand_ = -1;
    const int y = band * bandRows_;
    const int rows = std::min(bandRows_, height_ - y);
    if (Result drawn = mu::DrawBand(ctx_, page_, y, rows, background_, pixels); !drawn) {
        if (warnings) {
            warnings->EndPage(ctx_);
        }
        return Named(drawn, number_, width_, height_);
    }
    heldBand_ = band;
    // A band can be drawn again after another has taken its place in the buffer. Counting only its
    // first drawing ends the warnings once, in whatever order the bands are asked for.
    if (!drawn_[size_t(band)]) {
        drawn_[size_t(band)] = true;
        if (++drawnBands_ == bandCount_ && warnings) {
            warnings->EndPage(ctx_);
        }
    }
    return Result::Ok();
}

Result PageRows::Text(std::string* out) {
    if (Result read = mu::ReadText(ctx_, &page_, out); !read) {
        return Result::Fail(read.code(), "the text of page " + std::to_string(number_) +
                                             " could not be read" +
                                             (read.error().empty() ? "" : ": " + read.error()));
    }
    return Result::Ok();
}

Result PageRows::Copy(int first, int count, unsigned char* out, ptrdiff_t stride,
                      PageWarnings* warnings) {
    // Drawn at the first copy, when the page's size is known, and kept for the following ones.
    if (!patchReady_) {
        if (Result drawn = DrawStamp(ctx_, stamp_, width_, height_, &patch_); !drawn) {
            return Named(drawn, number_, width_, height_);
        }
        patchReady_ = true;
    }
    const size_t rowBytes = size_t(width_) * size_t(background_.PixelBytes());
    // The range must lie within the page, as each row selects a band. With 333 rows a band, rows
    // 330 to 339 take 330 to 332 from band 0 and the rest from band 1.
    for (int row = first; row < first + count;) {
        const int band = row / bandRows_;
        if (Result drawn = DrawBandOf(band, warnings); !drawn) {
            return drawn;
        }
        const int bandEnd = std::min((band + 1) * bandRows_, height_);
        const int until = std::min(bandEnd, first + count);
        const unsigned char* source =
            buffer_.Data() + size_t(row - band * bandRows_) * rowBytes;
        for (; row < until; ++row, source += rowBytes) {
            std::memcpy(out + ptrdiff_t(row - first) * stride, source, rowBytes);
        }
    }
    // Over the copied rows, never into the band: the band stays the page as drawn.
    LayStamp(patch_, first, count, out, stride, background_.PixelBytes());
    return Result::Ok();
}

}  // namespace render::pagerip
