#pragma once

#include <string>
#include <vector>

#include <mupdf/fitz.h>

#include "render/pagerip/Result.h"

namespace render::pagerip {

// An XPS document opened for rendering page after page, at a cost per page that does not grow
// with the document's length.
//
// The package is read through an indexed archive (IndexedZip.h) and its page list is read once
// (PageList.h). MuPDF is then shown the document a run of kRunPages pages at a time, each run
// a document of its own over the same package (PageRunArchive.h), so that MuPDF's page list,
// whose handling costs in proportion to its length for every page, stays short. A package
// whose page list cannot be read that way is opened by MuPDF whole, as before.
class PagedDocument {
public:
    static constexpr int kRunPages = 256;

    explicit PagedDocument(fz_context* ctx) : ctx_(ctx) {}
    ~PagedDocument() { Close(); }
    PagedDocument(const PagedDocument&) = delete;
    PagedDocument& operator=(const PagedDocument&) = delete;

    // Opens the document and counts its pages; a failure carries MuPDF's words. A document
    // without pages counts as unreadable.
    Result Open(const char* path);
    void Close();
    bool IsOpen() const { return whole_ || package_; }

    int PageCount() const { return pageCount_; }
    // The MuPDF document holding page `index` (from 0) and the page's index within it; a failure
    // carries MuPDF's words.
    Result Locate(int index, fz_document** document, int* inner);
    // Whether MuPDF is shown the document in runs of pages (rather than whole).
    bool InRuns() const { return package_ != nullptr; }

private:
    Result OpenRun(int run);

    fz_context* ctx_;
    fz_document* whole_ = nullptr;  // when MuPDF reads the document whole
    fz_stream* stream_ = nullptr;   // the rest, when it is shown in runs
    fz_archive* package_ = nullptr;
    std::vector<std::string> pages_;
    fz_document* run_ = nullptr;
    int runIndex_ = -1;
    int pageCount_ = 0;
};

}  // namespace render::pagerip
