#include "job/ConversionJob.h"

#include <sys/stat.h>

#include <cstdint>
#include <thread>
#include <utility>

#include "engine/imgconv.h"
#include "job/EngineOptions.h"
#include "job/JobTexts.h"
#include "job/OutputNaming.h"
#include "render/bridge/RenderBridge.h"
#include "settings/FileHelper.h"

namespace job {
namespace {

constexpr int kBmpInput = 1;  // the engine's input type for BMP files

bool IsFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int ProgressPercent(int index, int count) {
    return static_cast<int>(std::int64_t{100} * (index + 1) / count);
}

// One engine instance, destroyed with the object.
class EngineRun {
public:
    EngineRun() : handle_(ImgConv_Create()) {}
    ~EngineRun() { ImgConv_Destroy(handle_); }
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

    bool valid() const { return handle_ > 0; }
    ImgConvHandle handle() const { return handle_; }

private:
    ImgConvHandle handle_;
};

// Converts one input into `outputPath`; true only when the engine reports the file written.
bool ConvertOneFile(const std::string& input, const std::string& outputPath, int formatCode,
                    const settings::ConvertSettings& s) {
    EngineRun engine;
    if (!engine.valid()) {
        return false;
    }
    ImgConv_SetOption(engine.handle(), ICO_OUTPUT_FILE, outputPath.c_str(), 0, nullptr);
    ImgConv_AddFile(engine.handle(), input.c_str(), kBmpInput);
    SetEngineOptions(engine.handle(), formatCode, s);
    return ImgConv_Convert(engine.handle()) == 1;
}

}  // namespace

ConversionJob::ConversionJob(JobSetup setup, render::RenderBridge& bridge, JobView& view,
                             JobFlags& flags)
    : setup_(std::move(setup)),
      format_(FormatFromItemText(setup_.formatItemText)),
      bridge_(bridge),
      view_(view),
      flags_(flags) {}

bool ConversionJob::StopRequested() const {
    return flags_.stopRequested.load() == 1;
}

void ConversionJob::Run() {
    view_.SetSelectedCounter(kSelectedOneText);
    const int count = view_.EntryCount();
    for (int i = 0; i < count && !StopRequested(); ++i) {
        view_.SelectOnly(i);
        view_.SetProgress(ProgressPercent(i, count));
        view_.SetEntryStatus(i, kStatusBegun);
        if (setup_.pause.count() > 0) {
            std::this_thread::sleep_for(setup_.pause);
        }
        view_.SetEntryStatus(i, kStatusRendering);
        const Outcome outcome = ConvertDocument(i);
        view_.SetEntryStatus(i, outcome == Outcome::Succeed  ? kStatusSucceed
                                : outcome == Outcome::Failed ? kStatusFailed
                                                             : kStatusAborted);
        if (!bridge_.pageFolder.empty()) {
            bridge_.DeletePageFiles(bridge_.pageFolder);
        }
    }
    ReturnToIdle(flags_, view_);
}

ConversionJob::Outcome ConversionJob::ConvertDocument(int index) {
    const std::string path = view_.EntryPath(index);
    const std::string baseName = SplitDocumentPath(path).baseName;
    const int renderCode =
        bridge_.RenderDocument(path, baseName, setup_.settings.xdpi, setup_.settings.ydpi);

    // Collected in both cases, so that the page bitmaps can be deleted afterwards. A render
    // that could not even set up its page folder leaves nothing to collect.
    bridge_.pageFiles.clear();
    if (!bridge_.pageFolder.empty()) {
        bridge_.CollectPageFiles(bridge_.pageFolder);
    }
    const int pages = static_cast<int>(bridge_.pageFiles.size());
    if (pages > 0) {
        view_.ReportPages(index, 0, pages);
    }
    if (StopRequested()) {
        return Outcome::Aborted;
    }
    if (pages == 0) {
        return Outcome::Failed;
    }
    view_.SetEntryStatus(index, kStatusConverting);

    const std::string folder =
        DocumentOutputFolder(path, baseName, setup_.choice, setup_.settings.each);
    settings::CFileHelper().CreateFolderPath(folder);
    if (!IsFolder(folder)) {
        return Outcome::Failed;
    }
    Outcome outcome;
    if (format_.code == ICF_TIF && setup_.settings.multpage == 1) {
        outcome = WriteMergedTiff(index, folder, baseName);
    } else if (pages == 1) {
        outcome = WriteOnePage(index, folder, baseName);
    } else {
        outcome = WriteEveryPage(index, folder);
    }
    // A renderer that stopped with an error leaves fewer pages than the document has: the
    // pages it did render are written, but the document is not reported as converted.
    if (outcome == Outcome::Succeed && renderCode < 0) {
        return Outcome::Failed;
    }
    return outcome;
}

// The pages go in by page number, whatever order the folder listing had; after a stop
// nothing is written.
ConversionJob::Outcome ConversionJob::WriteMergedTiff(int index, const std::string& folder,
                                                      const std::string& baseName) {
    const int pages = static_cast<int>(bridge_.pageFiles.size());
    EngineRun engine;
    if (!engine.valid()) {
        return Outcome::Failed;
    }
    const std::string target = MergedTiffPath(folder, baseName);
    ImgConv_SetOption(engine.handle(), ICO_TIFF_FILE, target.c_str(), 0, nullptr);
    ImgConv_SetOption(engine.handle(), ICO_MULTIPAGE, nullptr, 1, nullptr);
    for (int page = 1; page <= pages; ++page) {
        if (StopRequested()) {
            return Outcome::Aborted;
        }
        const std::string input = PageBitmapPath(bridge_.pageFolder, baseName, page);
        ImgConv_AddFile(engine.handle(), input.c_str(), kBmpInput);
    }
    SetEngineOptions(engine.handle(), ICF_TIF, setup_.settings);
    const bool written = ImgConv_Convert(engine.handle()) == 1;
    view_.ReportPages(index, pages, pages);
    return written ? Outcome::Succeed : Outcome::Failed;
}

ConversionJob::Outcome ConversionJob::WriteOnePage(int index, const std::string& folder,
                                                   const std::string& baseName) {
    const bool written = ConvertOneFile(bridge_.pageFiles.front(),
                                        SinglePagePath(folder, baseName, format_.extension),
                                        format_.code, setup_.settings);
    view_.ReportPages(index, 1, 1);
    return written ? Outcome::Succeed : Outcome::Failed;
}

ConversionJob::Outcome ConversionJob::WriteEveryPage(int index, const std::string& folder) {
    const std::vector<std::string>& pageFiles = bridge_.pageFiles;
    const int pages = static_cast<int>(pageFiles.size());
    bool allWritten = true;
    for (int k = 0; k < pages; ++k) {
        if (StopRequested()) {
            return Outcome::Aborted;
        }
        const std::string& page = pageFiles[static_cast<size_t>(k)];
        allWritten = ConvertOneFile(page, PagePath(folder, page, format_.extension), format_.code,
                                    setup_.settings) &&
                     allWritten;
        view_.ReportPages(index, k + 1, pages);
    }
    return allWritten ? Outcome::Succeed : Outcome::Failed;
}

}  // namespace job
