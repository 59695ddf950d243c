/*
 * Loads the page renderer from a shared library at run time and turns document requests into calls
 * through its C entry points. LoadRenderer has to succeed first; until then the calls that need
 * the renderer return kNotLoaded. RenderDocument starts and ends an instance of its own, while the
 * other calls share one kept instance, made when first needed and ended by FreeRenderer. After a
 * call the renderer's words go into lastError_ and, for calls that draw or write pages, into
 * warnings_. CollectPageFiles and DeletePageFiles handle the page files on disk, linked by the
 * list pageFiles.
 */
#include "render/bridge/RenderBridge.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/Paths.h"
#include "platform/PrivateTempDir.h"
#include "platform/SharedLibrary.h"
#include "render/bridge/FolderPath.h"

namespace render::bridge {

// The renderer's functions as plain pointers into library_, so they are void once it is unloaded.
// The first seven are required and come by ordinal; writePdf comes by ordinal too but may be null,
// as may the rest, so an optional one is tested before it is called.
struct RenderBridge::EntryPoints {
    using NewInstanceFn = int (*)(void**, void*);
    using InitWithArgsFn = int (*)(void*, int, char**);
    using ExitFn = int (*)(void*);
    using DeleteInstanceFn = void (*)(void*);
    using CountPagesFn = int (*)(void*, const char*);
    using GetLastErrorFn = const char* (*)(void*);
    using GetWarningsFn = const char* (*)(void*);
    using PageSizeFn = int (*)(void*, const char*, int, double, double, int*, int*);
    using RenderRowsFn = int (*)(void*, const char*, int, double, double, int, int,
                                 unsigned char*, ptrdiff_t);
    using PageTextFn = int (*)(void*, const char*, int, double, double, const char**);
    using WritePdfFn = int (*)(void*, const char*, const char*, const int*, int);
    using SetAntiAliasFn = int (*)(void*, int, int);
    using BeginImagePdfFn = int (*)(void*, const char*);
    using AddImagePdfPageFn = int (*)(void*, const char*, int, double, double, const char*);
    using EndImagePdfFn = int (*)(void*, int);
    using SetStampFn = int (*)(void*, const char*, int, int);
    using SetBackgroundFn = int (*)(void*, int);

    NewInstanceFn newInstance = nullptr;
    InitWithArgsFn initWithArgs = nullptr;
    ExitFn exit = nullptr;
    DeleteInstanceFn deleteInstance = nullptr;
    CountPagesFn countPages = nullptr;
    GetLastErrorFn getLastError = nullptr;
    GetWarningsFn getWarnings = nullptr;
    // Reached by name; null in a renderer without them.
    PageSizeFn pageSize = nullptr;
    RenderRowsFn renderRows = nullptr;
    PageTextFn pageText = nullptr;
    WritePdfFn writePdf = nullptr;  // null for a renderer without the PDF writer
    SetAntiAliasFn setAntiAlias = nullptr;
    BeginImagePdfFn beginImagePdf = nullptr;  // all three or none
    AddImagePdfPageFn addImagePdfPage = nullptr;
    EndImagePdfFn endImagePdf = nullptr;
    SetStampFn setStamp = nullptr;
    SetBackgroundFn setBackground = nullptr;
};

namespace {

constexpr const char* kNoPagesInMemory = "the renderer cannot hand over pages in memory";

// A missing ordinal leaves *entry null and the reason in *error. Nothing compares Fn with the
// library's real function, so ordinal and pointer type have to be kept in step by hand.
template <typename Fn>
bool Resolve(const platform::SharedLibrary& library, int ordinal, Fn* entry, std::string* error) {
    void* address = library.Ordinal(ordinal, error);
    *entry = reinterpret_cast<Fn>(address);
    return address != nullptr;
}

// The document as the renderer's last argument: a relative path starting with '-' would be
// read as a switch, so it is given as "./-...".
std::string DocumentArgument(const std::string& path) {
    return !path.empty() && path.front() == '-' ? "./" + path : path;
}

// Folder and base name are escaped so that %03d stays the one place for a number: "/x/50%/" and
// "p" give "/x/50%%/p_%03d.bmp". The padding is to three digits, so 1000 takes four and plain text
// order would put it before 999; CollectPageFiles sorts with NaturalLess.
std::string OutputFileArgument(const std::string& folder, const std::string& baseName) {
    return "-sOutputFile=" + EscapePercent(folder) + EscapePercent(baseName) + "_%03d.bmp";
}

std::string ResolutionArgument(int xdpi, int ydpi) {
    return "-r" + std::to_string(xdpi) + "x" + std::to_string(ydpi);
}

}  // namespace

RenderBridge::RenderBridge(std::string libraryPath, std::string tempRoot)
    : libraryPath_(std::move(libraryPath)), tempRoot_(std::move(tempRoot)) {}

RenderBridge::~RenderBridge() {
    FreeRenderer();
}

// Returns 1 when the renderer is ready and 0 when not, with the reason in lastError_. Whatever was
// loaded before is freed first, the kept instance included, so a failed reload leaves no renderer
// at all.
int RenderBridge::LoadRenderer() {
    FreeRenderer();
    loadError_.clear();
    lastError_.clear();
    library_ = std::make_unique<platform::SharedLibrary>();
    bool loaded = false;
    std::string error;  // the loader's words on the last attempt that failed
    if (!libraryPath_.empty()) {
        // A file named by the caller may be called anything, so the prefix of its ordinal table is
        // given here and not taken from the file name. If it fails, no other place is tried.
        loaded = library_->Load(libraryPath_, "pagerip", &error);
    } else {
        // The program's own folder, then its library folder in the build tree and once
        // installed (where the program's run path points; named here too because a loader
        // interposed on dlopen, as the sanitizers do, would search its own run path instead),
        // then the system's library path.
        const std::string programFolder = common::ProgramFolder();
        for (const std::string& candidate :
             {programFolder + kLibraryName, programFolder + "../lib/" + kLibraryName,
              programFolder + "../" VELLORA_INSTALL_PRIVATEDIR "/" + kLibraryName}) {
            // The error_code form does not throw; a candidate that cannot be looked at is skipped
            // like one that is absent.
            std::error_code missing;
            if (!programFolder.empty() && std::filesystem::exists(candidate, missing)) {
                loaded = library_->Load(candidate, {}, &error);
                if (loaded) {
                    break;
                }
            }
        }
        // A bare name without a '/', so the system's loader searches its own path. This attempt
        // overwrites the error of a candidate that existed but would not load.
        if (!loaded) {
            loaded = library_->Load(kLibraryName, {}, &error);
        }
    }
    auto entry = std::make_unique<EntryPoints>();
    // The chain stops at the first entry point that is missing, so error names that one. When
    // loading itself failed, no lookup runs and the loader's text stays.
    const bool complete = loaded && Resolve(*library_, 1, &entry->newInstance, &error) &&
                          Resolve(*library_, 2, &entry->initWithArgs, &error) &&
                          Resolve(*library_, 3, &entry->exit, &error) &&
                          Resolve(*library_, 4, &entry->deleteInstance, &error) &&
                          Resolve(*library_, 5, &entry->countPages, &error) &&
                          Resolve(*library_, 6, &entry->getLastError, &error) &&
                          Resolve(*library_, 7, &entry->getWarnings, &error);
    if (complete) {
        // The text in absent is dropped: a library without ordinal 8 still loads, and WritePdf
        // answers kNoPdfWriter later.
        std::string absent;
        Resolve(*library_, 8, &entry->writePdf, &absent);
    }
    if (!complete) {
        loadError_ = error;
        FreeRenderer();
        lastError_ = std::string("cannot load ") + kLibraryName + ": " + loadError_;
        return 0;
    }
    // From here on a missing symbol is no failure. Its pointer stays null, and the method that
    // needs it reports so when called.
    entry->pageSize = reinterpret_cast<EntryPoints::PageSizeFn>(library_->Symbol("PageRip_PageSize"));
    entry->renderRows =
        reinterpret_cast<EntryPoints::RenderRowsFn>(library_->Symbol("PageRip_RenderRows"));
    entry->pageText =
        reinterpret_cast<EntryPoints::PageTextFn>(library_->Symbol("PageRip_PageText"));
    entry->setAntiAlias =
        reinterpret_cast<EntryPoints::SetAntiAliasFn>(library_->Symbol("PageRip_SetAntiAlias"));
    entry->beginImagePdf =
        reinterpret_cast<EntryPoints::BeginImagePdfFn>(library_->Symbol("PageRip_BeginImagePdf"));
    entry->addImagePdfPage = reinterpret_cast<EntryPoints::AddImagePdfPageFn>(
        library_->Symbol("PageRip_AddImagePdfPage"));
    entry->endImagePdf =
        reinterpret_cast<EntryPoints::EndImagePdfFn>(library_->Symbol("PageRip_EndImagePdf"));
    // ImagePdfInstance tests beginImagePdf alone, so an incomplete set is cleared as a whole;
    // otherwise AddImagePdfPage or EndImagePdf could call through a null pointer.
    if (!entry->beginImagePdf || !entry->addImagePdfPage || !entry->endImagePdf) {
        entry->beginImagePdf = nullptr;
        entry->addImagePdfPage = nullptr;
        entry->endImagePdf = nullptr;
    }
    entry->setStamp =
        reinterpret_cast<EntryPoints::SetStampFn>(library_->Symbol("PageRip_SetStamp"));
    entry->setBackground =
        reinterpret_cast<EntryPoints::SetBackgroundFn>(library_->Symbol("PageRip_SetBackground"));
    // Set last, because a non-null entry_ is what the other methods take as "loaded".
    entry_ = std::move(entry);
    return 1;
}

// The order matters: the instance is ended while its functions can still be called, then the
// pointers go, then the library they point into. Calling it with nothing loaded changes nothing,
// so the destructor and a failed LoadRenderer can both use it.
int RenderBridge::FreeRenderer() {
    if (instance_ && entry_) {
        entry_->exit(instance_);
        entry_->deleteInstance(instance_);
    }
    instance_ = nullptr;
    entry_.reset();
    library_.reset();
    return 1;
}

bool RenderBridge::IsLoaded() const {
    return entry_ != nullptr;
}

// Renders a whole document into "mtmp/" under the given or the private temporary folder and leaves
// that folder's name in pageFolder. Its instance lives for this one call, so a choice made on the
// kept instance by SetAntiAlias, SetStamp or SetBackground is not made on this one.
int RenderBridge::RenderDocument(const std::string& documentPath, const std::string& baseName,
                                 int xdpi, int ydpi) {
    warnings_.clear();
    if (!entry_) {
        lastError_ = "the renderer is not loaded";
        return kNotLoaded;
    }
    const std::string root = tempRoot_.empty() ? platform::PrivateTempDir::CurrentPath()
                                               : common::WithTrailingSlash(tempRoot_);
    if (root.empty()) {
        lastError_ = "no private temporary folder";
        return kNoTempFolder;
    }
    pageFolder = root + "mtmp/";
    common::CreateFolders(pageFolder, 0700);

    // The first entry stands where a command line has the program's name, and the document comes
    // last, after all switches.
    std::string arguments[kArgumentCount] = {"pagerip",
                                             "-dNOPAUSE",
                                             "-dBATCH",
                                             "-dSAFER",
                                             "-sDEVICE=bmp16m",
                                             OutputFileArgument(pageFolder, baseName),
                                             ResolutionArgument(xdpi, ydpi),
                                             DocumentArgument(documentPath)};

    void* instance = nullptr;
    int code = entry_->newInstance(&instance, nullptr);
    // Below zero there is taken to be no instance, so nothing is ended. Above zero the instance is
    // not used for rendering but still goes through exit and deleteInstance below.
    if (code < 0) {
        lastError_ = "the renderer could not start (" + std::to_string(code) + ")";
        return code;
    }
    if (code == 0) {
        code = Init(instance, arguments, kArgumentCount);
    } else {
        lastError_ = "the renderer could not start (" + std::to_string(code) + ")";
    }
    // Init has already fetched the error text and the warnings, which have to be read before the
    // instance goes.
    entry_->exit(instance);
    entry_->deleteInstance(instance);
    return code;
}

// Makes the shared instance on first need and returns 0 when there is one. Callers must have
// checked entry_ before. After a failure instance_ stays null, so the next call tries again.
int RenderBridge::KeptInstance() {
    if (instance_) {
        return 0;
    }
    void* instance = nullptr;
    const int code = entry_->newInstance(&instance, nullptr);
    if (code == 0) {
        instance_ = instance;
        return 0;
    }
    if (code > 0) {
        entry_->exit(instance);
        entry_->deleteInstance(instance);
    }
    lastError_ = "the renderer could not start (" + std::to_string(code) + ")";
    return code;
}

// Common start of the calls that need an optional entry point. Callers pass `entry_ &&
// entry_->...`, which never reads through a null entry_; both refusals return kNotLoaded and
// differ in lastError_ alone.
int RenderBridge::StartFor(bool offered, const char* missing) {
    warnings_.clear();
    if (!entry_ || !offered) {
        lastError_ = entry_ ? missing : "the renderer is not loaded";
        return kNotLoaded;
    }
    return KeptInstance();
}

// The pointers in argv lead into the caller's strings, which therefore have to stay unchanged
// until initWithArgs returns. The closing null pointer is not part of count, as with the argv of
// main.
int RenderBridge::Init(void* instance, std::string* arguments, int count) {
    std::vector<char*> argv;
    for (int i = 0; i < count; ++i) {
        argv.push_back(arguments[i].data());
    }
    argv.push_back(nullptr);
    const int code = entry_->initWithArgs(instance, count, argv.data());
    RecordError(instance, code);
    RecordWarnings(instance);
    return code;
}

// Replaces the warnings of the call before with one entry per non-empty line: "a\n\nb" gives "a"
// and "b". A null text counts as none.
void RenderBridge::RecordWarnings(void* instance) {
    warnings_.clear();
    const char* text = entry_->getWarnings(instance);
    std::string_view rest = text ? text : "";
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (!line.empty()) {
            warnings_.emplace_back(line);
        }
        // A last line without a newline has been taken by now, so the rest becomes empty and the
        // loop ends.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
}

// Runs after successful calls too, so an old error does not linger. The stand-by text is for
// negative codes without words: -7 gives "the renderer failed (-7)".
void RenderBridge::RecordError(void* instance, int code) {
    const char* text = entry_->getLastError(instance);
    lastError_ = text ? text : "";
    if (code < 0 && lastError_.empty()) {
        lastError_ = "the renderer failed (" + std::to_string(code) + ")";
    }
}

// The renderer's result is passed on as it is: the number of pages, or a negative code. Unlike the
// rendering calls this one leaves warnings_ untouched.
int RenderBridge::CountPages(const std::string& documentPath) {
    if (!entry_) {
        lastError_ = "the renderer is not loaded";
        return kNotLoaded;
    }
    const int started = KeptInstance();
    if (started != 0) {
        return started;
    }
    const int count = entry_->countPages(instance_, DocumentArgument(documentPath).c_str());
    RecordError(instance_, count);
    return count;
}

// Renders the pages from first to last on the kept instance, which saves starting a new one for
// each window of pages. It makes no folder and does not change pageFolder, so both are the
// caller's business.
int RenderBridge::RenderPages(const std::string& documentPath, const std::string& folder,
                              const std::string& baseName, int first, int last, int xdpi,
                              int ydpi) {
    warnings_.clear();
    if (!entry_) {
        lastError_ = "the renderer is not loaded";
        return kNotLoaded;
    }
    const int started = KeptInstance();
    if (started != 0) {
        return started;
    }
    // The trailing slash keeps folder and file name apart: "out" and "p" would otherwise run
    // together as "outp_001.bmp".
    std::string arguments[kWindowArgumentCount] = {
        "pagerip",
        "-dNOPAUSE",
        "-dBATCH",
        "-dSAFER",
        "-sDEVICE=bmp16m",
        "-dFirstPage=" + std::to_string(first),
        "-dLastPage=" + std::to_string(last),
        OutputFileArgument(common::WithTrailingSlash(folder), baseName),
        ResolutionArgument(xdpi, ydpi),
        DocumentArgument(documentPath)};
    return Init(instance_, arguments, kWindowArgumentCount);
}

// Asks for the page's size in pixels at this resolution, which a caller needs to lay out a buffer
// for RenderRows. StartFor empties warnings_ and nothing fills it again here.
int RenderBridge::PageSize(const std::string& documentPath, int page, int xdpi, int ydpi,
                           int* width, int* height) {
    if (const int started = StartFor(entry_ && entry_->pageSize, kNoPagesInMemory); started != 0) {
        return started;
    }
    const int code = entry_->pageSize(instance_, documentPath.c_str(), page, xdpi, ydpi, width,
                                      height);
    RecordError(instance_, code);
    return code;
}

// Draws rowCount rows from firstRow on into memory the caller owns. Row range, buffer and stride
// go to the renderer as given, so making them fit together is the caller's duty.
int RenderBridge::RenderRows(const std::string& documentPath, int page, int xdpi, int ydpi,
                             int firstRow, int rowCount, unsigned char* buffer,
                             ptrdiff_t stride) {
    if (const int started = StartFor(entry_ && entry_->renderRows, kNoPagesInMemory);
        started != 0) {
        return started;
    }
    const int code = entry_->renderRows(instance_, documentPath.c_str(), page, xdpi, ydpi,
                                        firstRow, rowCount, buffer, stride);
    RecordError(instance_, code);
    RecordWarnings(instance_);
    return code;
}

// The result is emptied before anything can fail, so a caller never sees the text of an earlier
// page beside an error code.
int RenderBridge::PageText(const std::string& documentPath, int page, int xdpi, int ydpi,
                           std::string* text) {
    text->clear();
    if (const int started =
            StartFor(entry_ && entry_->pageText, "the renderer cannot read the text of pages");
        started != 0) {
        return started;
    }
    const char* lines = nullptr;
    const int code =
        entry_->pageText(instance_, documentPath.c_str(), page, xdpi, ydpi, &lines);
    RecordError(instance_, code);
    // The text is copied at once, since the characters stay the renderer's; this code does not
    // free them.
    if (code == 0 && lines) {
        *text = lines;
    }
    return code;
}

// The levels are set on the kept instance and so end with it: after FreeRenderer or a new
// LoadRenderer they have to be set again.
int RenderBridge::SetAntiAlias(int graphicsBits, int textBits) {
    if (!entry_) {
        lastError_ = "the renderer is not loaded";
        return kNotLoaded;
    }
    if (!entry_->setAntiAlias) {
        // A renderer without the choice draws at the full level, which is then no change.
        if (graphicsBits == kFullAntiAlias && textBits == kFullAntiAlias) {
            return 0;
        }
        lastError_ = "the renderer cannot change its anti-aliasing";
        return kNotLoaded;
    }
    if (const int started = KeptInstance(); started != 0) {
        return started;
    }
    const int code = entry_->setAntiAlias(instance_, graphicsBits, textBits);
    RecordError(instance_, code);
    return code;
}

// Without stamp support an empty text still succeeds, as there is nothing to draw. With support it
// is passed on like any other text; corner and turns go through unchanged.
int RenderBridge::SetStamp(const std::string& text, int corner, int turns) {
    if (!entry_) {
        lastError_ = "the renderer is not loaded";
        return kNotLoaded;
    }
    if (!entry_->setStamp) {
        if (text.empty()) {
            return 0;
        }
        lastError_ = "the renderer cannot stamp pages";
        return kNotLoaded;
    }
    if (const int started = KeptInstance(); started != 0) {
        return started;
    }
    const int code = entry_->setStamp(instance_, text.c_str(), corner, turns);
    RecordError(instance_, code);
    return code;
}

// Like SetAntiAlias, this acts on the kept instance, and an old renderer refuses just the values
// it could not honour.
int RenderBridge::SetBackground(int rgb) {
    if (!entry_) {
        lastError_ = "the renderer is not loaded";
        return kNotLoaded;
    }
    if (!entry_->setBackground) {
        // A renderer without the choice draws on white, which is then no change.
        if (rgb == kWhiteBackground) {
            return 0;
        }
        lastError_ = "the renderer cannot draw on another background than white";
        return kNotLoaded;
    }
    if (const int started = KeptInstance(); started != 0) {
        return started;
    }
    const int code = entry_->setBackground(instance_, rgb);
    RecordError(instance_, code);
    return code;
}

// A missing PDF writer has its own code, kNoPdfWriter, so a caller can tell it from a renderer
// that is not loaded.
int RenderBridge::WritePdf(const std::string& documentPath, const std::string& outputPath,
                           const std::vector<int>& pages) {
    warnings_.clear();
    if (!entry_) {
        lastError_ = "the renderer is not loaded";
        return kNotLoaded;
    }
    if (!entry_->writePdf) {
        lastError_ = std::string(kLibraryName) + " cannot write PDF files";
        return kNoPdfWriter;
    }
    const int started = KeptInstance();
    if (started != 0) {
        return started;
    }
    // The page numbers go as pointer and count; an empty list arrives as count 0, and what that
    // selects is up to the renderer.
    const int code = entry_->writePdf(instance_, documentPath.c_str(), outputPath.c_str(),
                                      pages.data(), static_cast<int>(pages.size()));
    RecordError(instance_, code);
    RecordWarnings(instance_);
    return code;
}

// The kept instance for a PDF of page images: 0, or the code why not.
int RenderBridge::ImagePdfInstance() {
    warnings_.clear();
    if (!entry_) {
        lastError_ = "the renderer is not loaded";
        return kNotLoaded;
    }
    // One test stands for all three functions, because LoadRenderer keeps them together or not at
    // all.
    if (!entry_->beginImagePdf) {
        lastError_ = std::string(kLibraryName) + " cannot write PDF files of page images";
        return kNoPdfWriter;
    }
    return KeptInstance();
}

// Opens a PDF that AddImagePdfPage extends page by page and EndImagePdf closes. All three work on
// the same kept instance, so FreeRenderer or LoadRenderer must not come between them. The order is
// not checked here; a wrong one is left to the renderer to answer.
int RenderBridge::BeginImagePdf(const std::string& outputPath) {
    if (const int started = ImagePdfInstance(); started != 0) {
        return started;
    }
    const int code = entry_->beginImagePdf(instance_, outputPath.c_str());
    RecordError(instance_, code);
    return code;
}

// warnings_ is emptied at the start and filled for this page alone, so a caller who wants those of
// the whole PDF has to gather them after each page.
int RenderBridge::AddImagePdfPage(const std::string& documentPath, int page, int xdpi, int ydpi,
                                  const std::string& picturePath) {
    if (const int started = ImagePdfInstance(); started != 0) {
        return started;
    }
    const int code = entry_->addImagePdfPage(instance_, documentPath.c_str(), page, xdpi, ydpi,
                                             picturePath.c_str());
    RecordError(instance_, code);
    RecordWarnings(instance_);
    return code;
}

// Passes keep on as 1 or 0. The warnings of the last page are gone after this call, so they have
// to be read before it.
int RenderBridge::EndImagePdf(bool keep) {
    if (const int started = ImagePdfInstance(); started != 0) {
        return started;
    }
    const int code = entry_->endImagePdf(instance_, keep ? 1 : 0);
    RecordError(instance_, code);
    return code;
}

std::string RenderBridge::LastErrorText() const {
    return lastError_;
}

// Lists the folder's regular files as full paths in page order, replacing the earlier list. Names
// are not filtered, so a foreign file in the folder is listed too and would be deleted by
// DeletePageFiles.
void RenderBridge::CollectPageFiles(const std::string& folder) {
    pageFiles.clear();
    // An empty folder name would otherwise mean the file system's root: never a page folder.
    if (folder.empty()) {
        return;
    }
    const std::string base = common::WithTrailingSlash(folder);
    std::vector<std::string> names;
    std::error_code error;
    // Opening and stepping report through error and do not throw. A missing folder gives an empty
    // list; a failure midway ends the loop with the names found so far.
    for (std::filesystem::directory_iterator it(base, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code statusError;
        // The type is that of the entry itself, so a symbolic link is left out even when it leads
        // to a regular file.
        if (it->symlink_status(statusError).type() == std::filesystem::file_type::regular) {
            names.push_back(it->path().filename().string());
        }
    }
    std::sort(names.begin(), names.end(), NaturalLess);
    pageFiles.reserve(names.size());
    for (const std::string& name : names) {
        pageFiles.push_back(base + name);
    }
}

// Deletes the files of the last CollectPageFiles, whatever folder that was for, so it has to have
// run for this same folder. rmdir takes away an empty folder only: one with a subfolder, a link or
// a later file in it stays.
void RenderBridge::DeletePageFiles(const std::string& folder) {
    for (const std::string& file : pageFiles) {
        ::unlink(file.c_str());
    }
    ::rmdir(folder.c_str());
}

}  // namespace render::bridge
