#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <mupdf/fitz.h>

#include "render/pagerip/Background.h"
#include "render/pagerip/BandBuffer.h"
#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/PagedDocument.h"
#include "render/pagerip/PageStamp.h"
#include "render/pagerip/PageWarnings.h"
#include "render/pagerip/Result.h"

namespace render::pagerip {

// One page of the session's document handed to the caller row by row, into memory of the
// caller's. The page is cut into the same bands the page files are drawn in (so that rows
// come out the same whichever way they are asked for) and each band is drawn once into a band
// buffer of its own: a caller asking for rows a few at a time, or for a band's rows twice,
// does not draw the band again. The page stays loaded (and recorded, when it has several
// bands) until another page, another resolution or another document is asked for.
class PageRows {
public:
    explicit PageRows(fz_context* ctx) : ctx_(ctx) {}
    ~PageRows() { Drop(); }
    PageRows(const PageRows&) = delete;
    PageRows& operator=(const PageRows&) = delete;

    // Makes page `number` (from 1) of `document` at xDpi by yDpi the current page, loading it
    // unless it is already. The failure names the page ("page 3 could not be rendered: ...",
    // "page 3 is too large: W x H pixels"). What MuPDF says about the page goes to `warnings`.
    Result Use(PagedDocument& document, int number, double xDpi, double yDpi,
               PageWarnings* warnings);
    // Whether that page is the current one.
    bool Holds(int number, double xDpi, double yDpi) const {
        return loaded_ && number == number_ && xDpi == xDpi_ && yDpi == yDpi_;
    }
    // The current page as it is drawn (recorded or not), for other devices to run it through.
    const mu::Page& Current() const { return page_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // What the pages are drawn on from now on; a page drawn on another is drawn again. The
    // bands stay those of a page on white, so the colours come out the same.
    void SetBackground(const Background& background);
    const Background& GetBackground() const { return background_; }

    // Copies the rows [first, first + count) of the current page into `out` (blue, green, red
    // triples, and alpha on a transparent background; row first + i at out + i * stride),
    // drawing the bands they lie in.
    Result Copy(int first, int count, unsigned char* out, ptrdiff_t stride,
                PageWarnings* warnings);
    // The stamp laid over the rows copied from now on, on this page and the next ones.
    void SetStamp(StampRequest stamp);
    // The words of the current page (PageRip_PageText's lines), read from the display list its
    // bands are drawn from, or from the page when it is drawn in one band.
    Result Text(std::string* out);
    // True once every band of the current page has been drawn: its warnings are all known.
    bool Complete() const { return drawnBands_ == bandCount_ && bandCount_ > 0; }

    // Forgets the current page (before its document closes).
    void Drop();
    // Drops the page and gives back the band memory.
    void Release();

    // Rows per band for a page `width` pixels wide, as the page files are drawn.
    static int BandRows(int width, int height, size_t bandBytes);

private:
    Result DrawBandOf(int band, PageWarnings* warnings);

    fz_context* ctx_;
    mu::Page page_;
    bool loaded_ = false;
    int number_ = 0;
    double xDpi_ = 0;
    double yDpi_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bandRows_ = 0;
    int bandCount_ = 0;
    int drawnBands_ = 0;
    std::vector<bool> drawn_;
    int heldBand_ = -1;  // the band the buffer holds
    BandBuffer buffer_;
    StampRequest stamp_;
    StampPatch patch_;         // stamp_ drawn for the current page
    bool patchReady_ = false;  // patch_ is drawn
    Background background_;
};

}  // namespace render::pagerip
