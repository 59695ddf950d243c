#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SharedLibrary;
}

namespace render::bridge {

// Loads the page renderer library (libpagerip.so) and drives it. RenderDocument renders a
// whole document into 24-bit page bitmaps in a private temporary folder, with a renderer
// instance of its own, which are then collected and deleted again. CountPages and RenderPages
// render a document in windows of pages through one renderer instance kept from their first use
// until FreeRenderer, so that a long document is opened and parsed once.
class RenderBridge {
public:
    static constexpr const char* kLibraryName = "libpagerip.so";
    static constexpr const char* kLoadFailedText = "Load libpagerip.so failed, please reinstall!";
    // Codes of the bridge's own, beside the renderer's: no renderer loaded, no temporary folder.
    static constexpr int kNotLoaded = -1000;
    static constexpr int kNoTempFolder = -1001;
    static constexpr int kNoPdfWriter = -1002;  // a renderer library without WritePdf
    // Entries of the argument vector handed to the renderer (a null entry follows them).
    static constexpr int kArgumentCount = 8;
    static constexpr int kWindowArgumentCount = 10;  // with the first and last page

    // libraryPath empty: look for libpagerip.so in the program's own folder, then in its
    // library folder (../lib beside it in the build tree, ../lib/<multiarch>/vellora once
    // installed), then on the system's library path. Tests pass the path of a library of
    // their own.
    // tempRoot empty: the process's private temporary folder (platform/PrivateTempDir).
    explicit RenderBridge(std::string libraryPath = {}, std::string tempRoot = {});
    ~RenderBridge();
    RenderBridge(const RenderBridge&) = delete;
    RenderBridge& operator=(const RenderBridge&) = delete;

    int LoadRenderer();  // 1 when the library and its seven page entry points are there, else 0
    int FreeRenderer();  // 1; ends the kept renderer instance first
    bool IsLoaded() const;
    // Why the last LoadRenderer failed, as the system's loader put it ("" after a success).
    const std::string& LoadErrorDetail() const { return loadError_; }

    // Renders every page of the document into pageFolder; returns the renderer's code.
    int RenderDocument(const std::string& documentPath, const std::string& baseName, int xdpi,
                       int ydpi);
    // The document's page count (at least 1), or a negative code: the renderer's, or kNotLoaded.
    int CountPages(const std::string& documentPath);
    // Renders the pages [first, last] (from 1; last past the end means up to the end) into
    // folder + baseName + "_%03d.bmp", the pages keeping their numbers in the document. The
    // folder must exist. Returns the renderer's code, or kNotLoaded.
    int RenderPages(const std::string& documentPath, const std::string& folder,
                    const std::string& baseName, int first, int last, int xdpi, int ydpi);
    // Pages into memory through the kept renderer instance, with no page file: the size in
    // pixels of page `page` (from 1) at xdpi by ydpi, and its rows [firstRow, firstRow +
    // rowCount) as blue, green, red triples, row firstRow + i at buffer + i * stride (see
    // PageRip_PageSize and PageRip_RenderRows). 0 or a negative code: the renderer's, or
    // kNotLoaded (also for a renderer without these entry points). Warnings() holds the page's
    // warnings once its last row has been drawn.
    int PageSize(const std::string& documentPath, int page, int xdpi, int ydpi, int* width,
                 int* height);
    int RenderRows(const std::string& documentPath, int page, int xdpi, int ydpi, int firstRow,
                   int rowCount, unsigned char* buffer, ptrdiff_t stride);
    // The words of page `page` at xdpi by ydpi through the kept renderer instance, in the lines
    // PageRip_PageText gives (render/pagerip/pagerip.h); asked for before the page's rows, the
    // page is parsed once for both. 0 or a negative code: the renderer's, or kNotLoaded (also
    // for a renderer without the entry point); `text` is empty after a failure.
    int PageText(const std::string& documentPath, int page, int xdpi, int ydpi,
                 std::string* text);
    // The anti-aliasing bits (0, 1, 2, 4 or 8) of graphics and of text for the rows drawn from
    // now on through the kept instance (PageRip_SetAntiAlias): 0 or a negative code. A renderer
    // without the choice takes only kFullAntiAlias for both.
    static constexpr int kFullAntiAlias = 8;
    int SetAntiAlias(int graphicsBits, int textBits);
    // The stamp burnt into the rows drawn from now on through the kept instance
    // (PageRip_SetStamp: corner 0 top left to 3 bottom left clockwise, the text turned `turns`
    // quarter turns anticlockwise; "" for none): 0 or a negative code. A renderer without the
    // entry point takes only "".
    int SetStamp(const std::string& text, int corner, int turns);
    // What the rows drawn from now on through the kept instance are drawn on
    // (PageRip_SetBackground): a colour 0xRRGGBB, or kTransparentBackground for rows of blue,
    // green, red and alpha. 0 or a negative code. A renderer without the choice takes only
    // kWhiteBackground.
    static constexpr int kWhiteBackground = 0xFFFFFF;
    static constexpr int kTransparentBackground = -1;
    int SetBackground(int rgb);
    // Writes the pages (numbers from 1, in this order; empty: every page) of the document as one
    // PDF file at outputPath, with the kept renderer instance (render/pagerip/pagerip.h,
    // PageRip_WritePdf). Returns the renderer's code, kNotLoaded or kNoPdfWriter; Warnings()
    // then holds what was not drawn as the document shows it.
    int WritePdf(const std::string& documentPath, const std::string& outputPath,
                 const std::vector<int>& pages);
    // A PDF of page images through the kept renderer instance (PageRip_BeginImagePdf,
    // render/pagerip/pagerip.h): begun for outputPath, a page added for each picture the
    // engine made of a page just drawn (Warnings() then tells what of its text was left out),
    // and ended by keeping (writing it in place) or dropping it. The renderer's code,
    // kNotLoaded or kNoPdfWriter.
    int BeginImagePdf(const std::string& outputPath);
    int AddImagePdfPage(const std::string& documentPath, int page, int xdpi, int ydpi,
                        const std::string& picturePath);
    int EndImagePdf(bool keep);
    // One line on the last call's failure: the renderer's own text, or the bridge's ("cannot
    // load libpagerip.so: ..."); empty after a success.
    std::string LastErrorText() const;
    // What the renderer could not draw as the document shows it on the pages of the last
    // RenderDocument or RenderPages call, each naming its page ("page 3: ..."), in page order.
    const std::vector<std::string>& Warnings() const { return warnings_; }

    // Fills pageFiles with the folder's regular files, sorted by name with numbers by value.
    void CollectPageFiles(const std::string& folder);
    void DeletePageFiles(const std::string& folder);

    std::string pageFolder;              // ends with '/'
    std::vector<std::string> pageFiles;  // full paths

private:
    struct EntryPoints;
    // The kept renderer instance, created on first use: 0, or the renderer's code.
    int KeptInstance();
    // Clears the last call's warnings, checks that the renderer is loaded and offers the entry
    // point (`offered`; `missing` says otherwise) and starts or keeps its instance. Non-zero: the
    // code to return, with the reason kept.
    int StartFor(bool offered, const char* missing);
    int ImagePdfInstance();
    // Runs InitWithArgs with `arguments` on `instance`, recording the renderer's error text.
    int Init(void* instance, std::string* arguments, int count);
    void RecordError(void* instance, int code);
    void RecordWarnings(void* instance);

    std::string libraryPath_;
    std::string tempRoot_;
    std::string loadError_;
    std::unique_ptr<platform::SharedLibrary> library_;
    std::unique_ptr<EntryPoints> entry_;
    void* instance_ = nullptr;
    std::string lastError_;
    std::vector<std::string> warnings_;
};

}  // namespace render::bridge
