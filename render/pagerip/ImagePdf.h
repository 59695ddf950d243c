#pragma once

#include <memory>
#include <string>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include "common/AtomicWrite.h"
#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/Result.h"

namespace render::pagerip {

// A PDF of page pictures that can be searched, built one page at a time: each PDF page has the
// size of its XPS page and holds the page's picture over its whole box (as the engine wrote it,
// PagePicture.h) and, over that, the page's words as invisible text (text render mode 3) at
// their exact places, run from the same page (or display list) the picture was drawn from
// (InvisibleText.h). The file appears at its target only once Finish succeeds; its hidden
// file is made at Begin, and Abandon (or the destructor) removes it, leaving an existing file
// at the target as it was. Only the pages' coded pictures and words are held until Finish,
// never a page's pixels.
class ImagePdf {
public:
    explicit ImagePdf(fz_context* ctx) : ctx_(ctx) {}
    ~ImagePdf() { Abandon(); }
    ImagePdf(const ImagePdf&) = delete;
    ImagePdf& operator=(const ImagePdf&) = delete;

    // Starts a file for `target`; one under way is abandoned first. Fails naming the file.
    Result Begin(const std::string& target);
    bool Open() const { return doc_ != nullptr; }
    int PageCount() const { return pages_; }
    // Adds `page` with the picture in the file at `picturePath`. *lostSpans counts the pieces
    // of text MuPDF's PDF writer could not take (left out; the picture is whole). A failure
    // adds nothing; the file under way stays open.
    Result AddPage(const mu::Page& page, const std::string& picturePath, int* lostSpans);
    // Writes the file and puts it in place. Fails naming the file; nothing is left then.
    Result Finish();
    void Abandon();

private:
    fz_context* ctx_;
    pdf_document* doc_ = nullptr;
    std::unique_ptr<common::AtomicWrite> file_;
    std::string target_;
    int pages_ = 0;
};

}  // namespace render::pagerip
