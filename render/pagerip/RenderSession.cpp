/*
 * Serves page rendering, page queries and PDF writing from one MuPDF context and one kept
 * document. A typical call checks its arguments, lets Use open or reuse the document, hands the
 * work on, and ends in Fail or Report, which turn the outcome into a code and a line of text.
 * Calls about a single page go through UsePage, which also makes that page current in rows_. Rows,
 * warnings and error text outlive a call, so the order in which they are cleared, copied and
 * dropped matters. A PDF of page images spans several calls: begin, add pages, end.
 */
#include "render/pagerip/RenderSession.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "render/pagerip/Arguments.h"
#include "render/pagerip/DocumentRenderer.h"
#include "render/pagerip/MuPdfPages.h"
#include "render/pagerip/OutputTemplate.h"
#include "render/pagerip/PdfExport.h"
#include "render/pagerip/pagerip.h"

namespace render::pagerip {

// The path counts too, so the same file reached by another path is opened again. Times are
// compared to the nanosecond, which tells apart two writes within one second where the file system
// records it.
bool RenderSession::FileIdentity::operator==(const FileIdentity& other) const {
    return path == other.path && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

// Members are initialised in the order the class declares them, so the budget and the warnings
// exist before the context that is given their addresses, and the context before the document and
// rows that take it.
RenderSession::RenderSession(size_t memoryLimit)
    : budget_(memoryLimit),
      memoryLimit_(memoryLimit),
      ctx_(mu::NewContext(&budget_, &warnings_)),
      document_(ctx_),
      rows_(ctx_) {}

// Members are destroyed only after this body, when the context is already gone, so whatever was
// allocated from it has to be let go here first.
RenderSession::~RenderSession() {
    imagePdf_.reset();
    DropDocument();
    mu::DropContext(ctx_);
}

// A memory failure gets the budget appended, in whole MiB. With a limit of 268435456 bytes, "page
// 3: out of memory" becomes "page 3: out of memory (budget 256 MiB)"; a text not ending in the
// phrase is replaced by the phrase alone.
int RenderSession::Fail(int code, std::string text) {
    error_ = std::move(text);
    if (code == PAGERIP_E_MEMORY) {
        // Page failures say which page ran out; MuPDF's own words on a failed allocation
        // would only repeat its size.
        const std::string phrase = "out of memory";
        const bool named =
            error_.size() >= phrase.size() &&
            error_.compare(error_.size() - phrase.size(), phrase.size(), phrase) == 0;
        error_ =
            (named ? error_ : phrase) + " (budget " + std::to_string(memoryLimit_ >> 20) + " MiB)";
    }
    return code;
}

// Success leaves error_ untouched, so an entry point has to clear it before work begins or an
// earlier failure would still be told.
int RenderSession::Report(const Result& result) {
    return result ? PAGERIP_OK : Fail(result.code(), result.error());
}

void RenderSession::DropDocument() {
    rows_.Drop();
    document_.Close();
    identity_ = {};
}

// The file is looked at on each call, even when the document is open, to notice a change on disk.
// A failure leaves no document kept, so a later call cannot draw from the previous one by mistake.
Result RenderSession::Use(const std::string& path) {
    struct stat info = {};
    if (::stat(path.c_str(), &info) != 0) {
        // Saved first, because closing the document may itself change errno.
        const int error = errno;
        DropDocument();
        return Result::Fail(PAGERIP_E_OPEN, "cannot open " + path + ": " + std::strerror(error));
    }
    FileIdentity identity{path, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    if (document_.IsOpen() && identity == identity_) {
        return Result::Ok();
    }
    DropDocument();
    if (!S_ISREG(info.st_mode)) {
        return Result::Fail(PAGERIP_E_OPEN, "cannot open " + path + ": not a regular file");
    }
    ++opened_;
    Result opened = document_.Open(path.c_str());
    if (!opened) {
        document_.Close();
        return opened;
    }
    // Set only after a successful open; until then the identity stays blank and matches no real
    // path.
    identity_ = std::move(identity);
    return Result::Ok();
}

int RenderSession::Run(int argc, const char* const* argv) {
    rows_.Drop();  // it shares the warnings
    error_.clear();
    warnings_.Clear();
    warningLines_.clear();
    if (argc < 1 || !argv) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: empty argument vector");
    }
    // Checked before parsing, so ParseArguments gets no null entry.
    for (int i = 0; i < argc; ++i) {
        if (!argv[i]) {
            return Fail(PAGERIP_E_ARGUMENTS,
                        "bad arguments: argument " + std::to_string(i) + " is missing");
        }
    }
    RenderRequest request;
    if (Result parsed = ParseArguments(argc, argv, &request); !parsed) {
        return Fail(parsed.code(), "bad arguments: " + parsed.error());
    }
    // The output name is checked before the document is touched, so a bad template does not cost
    // an open or close the kept document.
    OutputTemplate names;
    if (!names.Parse(request.outputTemplate)) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: output file '" + request.outputTemplate +
                                             "' needs exactly one page number (%d or %0Nd)");
    }
    if (Result used = Use(request.documentPath); !used) {
        return Report(used);
    }
    // The range can be settled only now, since it depends on the open document's page count.
    int first = 0;
    int last = 0;
    if (Result resolved = ResolvePages(request, document_.PageCount(), &first, &last); !resolved) {
        return Fail(resolved.code(), "bad arguments: " + resolved.error());
    }
    const Result rendered = RenderPages(ctx_, document_, first, last, request, names, band_,
                                        kDefaultBandBytes, &warnings_);
    // Copied before the result is reported, so a run that fails halfway still tells what was said
    // about its pages.
    for (const std::string& warning : warnings_.Kept()) {
        warningLines_ += warning + "\n";
    }
    return Report(rendered);
}

// Success returns the count itself rather than PAGERIP_OK; a caller tells the two outcomes apart
// by the sign.
int RenderSession::CountPages(const char* documentPath) {
    error_.clear();
    if (!documentPath || !*documentPath) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: no document");
    }
    const Result used = Use(documentPath);
    return used ? document_.PageCount() : Report(used);
}

int RenderSession::UsePage(const char* documentPath, int page, double xDpi, double yDpi) {
    error_.clear();
    if (!documentPath || !*documentPath) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: no document");
    }
    // Written as a negated range test so that NaN, which fails every comparison, is refused along
    // with zero, negative and too large values.
    if (!(xDpi > 0 && xDpi <= kMaxDpi && yDpi > 0 && yDpi <= kMaxDpi)) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: resolution out of range");
    }
    if (Result used = Use(documentPath); !used) {
        return Report(used);
    }
    if (page < 1 || page > document_.PageCount()) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: page " + std::to_string(page) +
                                             " is not in the document's " +
                                             std::to_string(document_.PageCount()) + " pages");
    }
    // Lines about another page or resolution go, while further calls on the page already held keep
    // theirs.
    if (!rows_.Holds(page, xDpi, yDpi)) {
        warningLines_.clear();
    }
    return Report(rows_.Use(document_, page, xDpi, yDpi, &warnings_));
}

int RenderSession::PageSize(const char* documentPath, int page, double xDpi, double yDpi,
                            int* width, int* height) {
    // The pointers are checked before the zeros are stored; from then on a failing call leaves a
    // size of 0 by 0.
    if (!width || !height) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: nowhere to put the size");
    }
    *width = 0;
    *height = 0;
    const int code = UsePage(documentPath, page, xDpi, yDpi);
    if (code == PAGERIP_OK) {
        *width = rows_.Width();
        *height = rows_.Height();
    }
    return code;
}

int RenderSession::PageText(const char* documentPath, int page, double xDpi, double yDpi,
                            const char** text) {
    if (!text) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: nowhere to put the text");
    }
    *text = "";
    // The caller's pointer is set to a literal before text_ is cleared, so it is a valid string
    // even when the page cannot be loaded.
    text_.clear();
    if (const int code = UsePage(documentPath, page, xDpi, yDpi); code != PAGERIP_OK) {
        return code;
    }
    // The pointer is taken after the text is filled in, since filling may move the string's
    // storage. It refers to text_ itself, so the next PageText ends its life.
    const int code = Report(rows_.Text(&text_));
    *text = text_.c_str();
    return code;
}

int RenderSession::RenderRows(const char* documentPath, int page, double xDpi, double yDpi,
                              int firstRow, int rowCount, unsigned char* buffer,
                              ptrdiff_t stride) {
    if (!buffer) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: no buffer");
    }
    if (const int code = UsePage(documentPath, page, xDpi, yDpi); code != PAGERIP_OK) {
        return code;
    }
    // Widened before multiplying, so a wide row does not overflow int.
    const ptrdiff_t rowBytes = ptrdiff_t(rows_.Width()) * rows_.GetBackground().PixelBytes();
    // A negative stride lays the rows out bottom up, so its magnitude is what counts: for rows of
    // 400 bytes, 400 and -400 pass, while 399 and -399 are refused.
    if (stride < rowBytes && -stride < rowBytes) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: a stride of " + std::to_string(stride) +
                                             " bytes is less than a row's " +
                                             std::to_string(rowBytes));
    }
    // Subtracting avoids the overflow that firstRow + rowCount could cause. On a page 100 rows
    // high, a window from row 90 may hold at most 10 rows.
    if (firstRow < 0 || rowCount < 1 || rowCount > rows_.Height() - firstRow) {
        return Fail(PAGERIP_E_ARGUMENTS,
                    "bad arguments: rows " + std::to_string(firstRow) + " to " +
                        std::to_string(int64_t(firstRow) + rowCount - 1) +
                        " are not in the page's " + std::to_string(rows_.Height()));
    }
    const Result copied = rows_.Copy(firstRow, rowCount, buffer, stride, &warnings_);
    // A page's warnings are published when its last row is done or it fails; windows in between
    // leave the lines as they were. This comes before the drop below, because the rows share
    // warnings_.
    if (rows_.Complete() || !copied) {
        warningLines_.clear();
        for (const std::string& warning : warnings_.Kept()) {
            warningLines_ += warning + "\n";
        }
    }
    if (!copied) {
        rows_.Drop();  // a page that failed is loaded afresh when asked for again
    }
    return Report(copied);
}

int RenderSession::WritePdf(const char* documentPath, const char* outputPath, const int* pages,
                            int count) {
    error_.clear();
    warnings_.Clear();
    warningLines_.clear();
    if (!documentPath || !*documentPath || !outputPath || !*outputPath || count < 0 ||
        (count > 0 && !pages)) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: no document, output file or pages");
    }
    if (Result used = Use(documentPath); !used) {
        return Report(used);
    }
    // With a count of 0 `pages` may be null; the range is then empty and the loop below fills in
    // every page in order.
    std::vector<int> chosen(pages, pages + count);
    if (chosen.empty()) {
        for (int number = 1; number <= document_.PageCount(); ++number) {
            chosen.push_back(number);
        }
    }
    // Qualified because the member of the same name hides the free function. The background is the
    // one rows_ keeps, so SetBackground governs PDF pages as well as drawn rows.
    const Result written = render::pagerip::WritePdf(ctx_, document_, chosen, outputPath,
                                                     &warnings_, rows_.GetBackground());
    for (const std::string& warning : warnings_.Kept()) {
        warningLines_ += warning + "\n";
    }
    return Report(written);
}

int RenderSession::BeginImagePdf(const char* outputPath) {
    error_.clear();
    if (!outputPath || !*outputPath) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: no output file");
    }
    // Created on first use and kept for later PDFs; Begin starts each one.
    if (!imagePdf_) {
        imagePdf_ = std::make_unique<ImagePdf>(ctx_);
    }
    return Report(imagePdf_->Begin(outputPath));
}

int RenderSession::AddImagePdfPage(const char* documentPath, int page, double xDpi, double yDpi,
                                   const char* picturePath) {
    if (!picturePath || !*picturePath) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: no page picture");
    }
    if (!imagePdf_ || !imagePdf_->Open()) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: no PDF of page images is under way");
    }
    // Makes the page current, loading it if needed, so that rows_.Current() below is the page the
    // picture belongs to.
    if (const int code = UsePage(documentPath, page, xDpi, yDpi); code != PAGERIP_OK) {
        return code;
    }
    int lost = 0;
    const Result added = imagePdf_->AddPage(rows_.Current(), picturePath, &lost);
    warningLines_.clear();
    if (!added) {
        return Fail(added.code(), "page " + std::to_string(page) + ": " + added.error());
    }
    // Lost text is a warning, not a failure: the page is added and the call returns PAGERIP_OK.
    if (lost > 0) {
        warningLines_ = "page " + std::to_string(page) + ": " + std::to_string(lost) +
                        " pieces of its text could not be made searchable\n";
    }
    return PAGERIP_OK;
}

int RenderSession::EndImagePdf(bool keep) {
    error_.clear();
    // Dropping when nothing is under way succeeds, so a caller may clean up without tracking
    // state; only keeping needs an open PDF.
    if (!imagePdf_ || !imagePdf_->Open()) {
        return keep ? Fail(PAGERIP_E_ARGUMENTS, "bad arguments: no PDF of page images is under way")
                    : PAGERIP_OK;
    }
    if (!keep) {
        imagePdf_->Abandon();
        return PAGERIP_OK;
    }
    // A PDF without pages is abandoned rather than finished, and the call fails.
    if (imagePdf_->PageCount() == 0) {
        imagePdf_->Abandon();
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: a PDF of page images without pages");
    }
    return Report(imagePdf_->Finish());
}

int RenderSession::SetAntiAlias(int graphicsBits, int textBits) {
    error_.clear();
    const auto allowed = [](int bits) {
        return bits == 0 || bits == 1 || bits == 2 || bits == 4 || bits == 8;
    };
    // Both values are checked before either is set, so a refused call changes neither level.
    if (!allowed(graphicsBits) || !allowed(textBits)) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: anti-aliasing of " +
                                             std::to_string(graphicsBits) + " and " +
                                             std::to_string(textBits) +
                                             " bits (0, 1, 2, 4 or 8 each)");
    }
    // Unchanged levels keep the drawn rows; a change drops them, since they were drawn at the old
    // levels.
    if (fz_graphics_aa_level(ctx_) != graphicsBits || fz_text_aa_level(ctx_) != textBits) {
        // Setting the level is no MuPDF call that can throw.
        rows_.Drop();
        fz_set_graphics_aa_level(ctx_, graphicsBits);
        fz_set_text_aa_level(ctx_, textBits);
    }
    return PAGERIP_OK;
}

int RenderSession::SetStamp(const char* text, int corner, int turns) {
    error_.clear();
    // Null counts as length 0. The limit is in bytes, so a character outside ASCII in UTF-8 uses
    // up more than one.
    const size_t length = text ? std::strlen(text) : 0;
    if (corner < 0 || corner > 3 || turns < 0 || turns > 3 || length > PAGERIP_MOST_STAMP_BYTES) {
        return Fail(PAGERIP_E_ARGUMENTS,
                    "bad arguments: a stamp of " + std::to_string(length) + " bytes in corner " +
                        std::to_string(corner) + " turned " + std::to_string(turns) +
                        " times (at most " + std::to_string(PAGERIP_MOST_STAMP_BYTES) +
                        " bytes, corner and turns 0 to 3)");
    }
    StampRequest stamp;
    stamp.text.assign(text ? text : "", length);
    stamp.corner = corner;
    stamp.turns = turns;
    rows_.SetStamp(std::move(stamp));
    return PAGERIP_OK;
}

int RenderSession::SetBackground(int rgb) {
    error_.clear();
    if (rgb != kTransparent && (rgb < 0 || rgb > 0xFFFFFF)) {
        return Fail(PAGERIP_E_ARGUMENTS, "bad arguments: a background of " + std::to_string(rgb) +
                                             " (0xRRGGBB or -1 for none)");
    }
    Background background;
    background.transparent = rgb == kTransparent;
    if (!background.transparent) {
        // Each cast keeps the low byte: 0x336699 gives red 0x33, green 0x66 (from 0x3366) and blue
        // 0x99.
        background.red = uint8_t(rgb >> 16);
        background.green = uint8_t(rgb >> 8);
        background.blue = uint8_t(rgb);
    }
    rows_.SetBackground(background);
    return PAGERIP_OK;
}

// An unfinished PDF of page images is dropped too. The store is emptied last, once the document
// and rows have let go of what they held in it. The context itself stays, so the session can be
// used again and the next call reopens its document.
void RenderSession::Release() {
    error_.clear();
    imagePdf_.reset();
    warnings_.Clear();
    warningLines_.clear();
    DropDocument();
    rows_.Release();
    band_.Release();
    fz_empty_store(ctx_);
}

}  // namespace render::pagerip
