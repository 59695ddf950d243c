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

std::string MergedTiffSink::Append(const std::string& bitmap) {
    if (engine_ <= 0) {
        return "out of memory while writing " + target_;
    }
    ImgConv_ClearFiles(engine_);
    ImgConv_AddFile(engine_, bitmap.c_str(), kBmpInput);
    SetEngineOptions(engine_, ICF_TIF, settings_);
    if (ImgConv_Convert(engine_) != 1) {
        return Why("cannot write " + target_);
    }
    return {};
}

std::string MergedTiffSink::Finish(bool keep) {
    if (engine_ <= 0) {
        return keep ? "out of memory while writing " + target_ : std::string();
    }
    const int ended = ImgConv_EndMergedFile(engine_, keep ? 1 : 0);
    const std::string why = ended == 1 ? std::string() : Why("cannot write " + target_);
    ImgConv_Destroy(engine_);
    engine_ = 0;
    return why;
}

}  // namespace job
