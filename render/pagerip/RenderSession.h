#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <mupdf/fitz.h>

#include "render/pagerip/BandBuffer.h"
#include "render/pagerip/ImagePdf.h"
#include "render/pagerip/MemoryBudget.h"
#include "render/pagerip/PagedDocument.h"
#include "render/pagerip/PageRows.h"
#include "render/pagerip/PageWarnings.h"
#include "render/pagerip/Result.h"

namespace render::pagerip {

// One renderer instance: a MuPDF context within a memory budget, and the document it opened
// last, kept open between calls so that rendering a long document window by window opens and
// parses it once. The document is known again by its path and its file's device, inode, size
// and modification time; a file replaced or changed in between is opened afresh.
class RenderSession {
public:
    explicit RenderSession(size_t memoryLimit = MemoryBudget::kDefaultLimit);
    ~RenderSession();
    RenderSession(const RenderSession&) = delete;
    RenderSession& operator=(const RenderSession&) = delete;

    // False when MuPDF could not start; nothing else may be called then.
    bool Started() const { return ctx_ != nullptr; }

    // Renders what the argument vector asks for: argc entries, argv[0] the program name, any
    // null entry refused. 0 or a negative result code.
    int Run(int argc, const char* const* argv);
    // The document's page count (at least 1) or a negative result code.
    int CountPages(const char* documentPath);
    // The pixel size of page `page` (from 1) at xDpi by yDpi: 0 or a negative result code.
    int PageSize(const char* documentPath, int page, double xDpi, double yDpi, int* width,
                 int* height);
    // Draws the rows [firstRow, firstRow + rowCount) of that page into `buffer`, row
    // firstRow + i at buffer + i * stride: 0 or a negative result code.
    int RenderRows(const char* documentPath, int page, double xDpi, double yDpi, int firstRow,
                   int rowCount, unsigned char* buffer, ptrdiff_t stride);
    // The words of that page (PageRip_PageText) into `text`, which stays valid until the next
    // call: 0 or a negative result code.
    int PageText(const char* documentPath, int page, double xDpi, double yDpi,
                 const char** text);
    // Writes the pages `pages[0..count)` (from 1; every page when count is 0) of the document as
    // one PDF file at `outputPath` (PdfExport.h). 0 or a negative result code.
    int WritePdf(const char* documentPath, const char* outputPath, const int* pages, int count);
    // A PDF of page images built page by page (ImagePdf.h, PageRip_BeginImagePdf): begun for
    // `outputPath`, one page added for each page picture, ended by keeping or dropping it.
    // AddImagePdfPage takes the page as the rows were drawn (the current page, loaded when it
    // is not) and tells in WarningLines what of its text could not be laid over the picture.
    // 0 or a negative result code.
    int BeginImagePdf(const char* outputPath);
    int AddImagePdfPage(const char* documentPath, int page, double xDpi, double yDpi,
                        const char* picturePath);
    int EndImagePdf(bool keep);
    // The anti-aliasing bits of graphics and of text for the rows drawn from now on (0, 1, 2, 4
    // or 8 each): 0 or PAGERIP_E_ARGUMENTS. A page drawn at other levels is drawn again.
    int SetAntiAlias(int graphicsBits, int textBits);
    // The stamp burnt into the rows drawn from now on (PageRip_SetStamp): 0 or
    // PAGERIP_E_ARGUMENTS.
    int SetStamp(const char* text, int corner, int turns);
    // What the rows drawn from now on are drawn on: `rgb` 0xRRGGBB, or kTransparent (rows of
    // blue, green, red, alpha). 0 or PAGERIP_E_ARGUMENTS.
    static constexpr int kTransparent = -1;
    int SetBackground(int rgb);
    // Closes the kept document, empties MuPDF's caches and gives back the pixel memory.
    void Release();

    // Records a failure the caller met on the session's behalf; returns `code`.
    int Fail(int code, std::string text);
    // Records `result` as the last call's outcome; returns its code.
    int Report(const Result& result);
    // One line on the last call's failure; empty when it succeeded.
    const std::string& LastError() const { return error_; }
    // What MuPDF said about the pages the last Run drew, each naming its page ("page 3: an
    // image could not be drawn (...)"); empty when they were drawn cleanly.
    const std::vector<std::string>& Warnings() const { return warnings_.Kept(); }
    // The same, one line each ended by '\n'.
    const std::string& WarningLines() const { return warningLines_; }
    // How many times a document was opened since the session began.
    int DocumentsOpened() const { return opened_; }
    // The kept document, for the tests; null when there is none.
    const PagedDocument* Document() const { return document_.IsOpen() ? &document_ : nullptr; }

private:
    struct FileIdentity {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified = {};
        bool operator==(const FileIdentity& other) const;
    };

    // Makes the document at `path` the kept one, opening it unless it is already.
    Result Use(const std::string& path);
    // Makes the page current in rows_, checking the call's arguments first.
    int UsePage(const char* documentPath, int page, double xDpi, double yDpi);
    void DropDocument();

    MemoryBudget budget_;     // outlives the context, which allocates from it
    PageWarnings warnings_;   // outlives the context, which reports to it
    size_t memoryLimit_;
    fz_context* ctx_ = nullptr;
    PagedDocument document_;
    PageRows rows_;  // the page drawn row by row; dropped before its document
    BandBuffer band_;
    FileIdentity identity_;
    std::string error_;
    std::string warningLines_;
    std::string text_;  // the last PageText's lines
    std::unique_ptr<ImagePdf> imagePdf_;  // dropped before the context
    int opened_ = 0;
};

}  // namespace render::pagerip
