#include "job/MergedTiffSink.h"

#include <utility>

#include "job/EngineOptions.h"

namespace job {
namespace {
constexpr int kBmpInput = 1;
}

std::string MergedTiffSink::Why(const std::string& fallback) const {
    const char* text = ImgConv_GetLastError(engine_);
    return text != nullptr && text[0] != '\0' ? text : fallback;
}

MergedTiffSink::MergedTiffSink(std::string target, const settings::ConvertSettings& settings,
                               int pages)
    : target_(std::move(target)), settings_(settings), engine_(ImgConv_Create()) {
    if (engine_ > 0) {
        ImgConv_SetOption(engine_, ICO_TIFF_FILE, target_.c_str(), 0, nullptr);
        ImgConv_SetOption(engine_, ICO_MULTIPAGE, nullptr, 1, nullptr);
        ImgConv_SetOption(engine_, ICO_PAGE_TOTAL, nullptr, pages, nullptr);
    }
}

MergedTiffSink::~MergedTiffSink() {
    if (engine_ > 0) {
        ImgConv_EndMergedFile(engine_, 0);
        ImgConv_Destroy(engine_);
    }
}

bool MergedTiffSink::Append(const std::string& bitmap, std::string* why) {
    if (engine_ <= 0) {
        *why = "out of memory while writing " + target_;
        return false;
    }
    ImgConv_ClearFiles(engine_);
    ImgConv_AddFile(engine_, bitmap.c_str(), kBmpInput);
    SetEngineOptions(engine_, ICF_TIF, settings_);
    if (ImgConv_Convert(engine_) != 1) {
        *why = Why("cannot write " + target_);
        return false;
    }
    return true;
}

bool MergedTiffSink::Finish(bool keep, std::string* why) {
    if (engine_ <= 0) {
        if (keep) {
            *why = "out of memory while writing " + target_;
        }
        return !keep;
    }
    const bool ended = ImgConv_EndMergedFile(engine_, keep ? 1 : 0) == 1;
    if (!ended) {
        *why = Why("cannot write " + target_);
    }
    ImgConv_Destroy(engine_);
    engine_ = 0;
    return ended;
}

}  // namespace job
