#include "job/MergedTiffSink.h"

#include <unistd.h>

#include <algorithm>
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
                               std::vector<int> order, const std::string& document)
    : target_(std::move(target)),
      settings_(settings),
      engine_(ImgConv_Create()),
      order_(std::move(order)) {
    if (engine_ > 0) {
        ImgConv_SetOption(engine_, ICO_TIFF_FILE, target_.c_str(), 0, nullptr);
        ImgConv_SetOption(engine_, ICO_MULTIPAGE, nullptr, 1, nullptr);
        ImgConv_SetOption(engine_, ICO_PAGE_TOTAL, nullptr, static_cast<int>(order_.size()),
                          nullptr);
        ImgConv_SetOption(engine_, ICO_SOURCE_NAME, document.c_str(), 0, nullptr);
    }
}

MergedTiffSink::~MergedTiffSink() {
    DropWaiting();
    if (engine_ > 0) {
        ImgConv_EndMergedFile(engine_, 0);
        ImgConv_Destroy(engine_);
    }
}

void MergedTiffSink::Offer(int page, std::string bitmap) {
    if (page >= limit_) {
        ::unlink(bitmap.c_str());
        return;
    }
    waiting_[page] = std::move(bitmap);
}

int MergedTiffSink::NextTurn() const {
    return nextToAppend_ < order_.size() ? order_[nextToAppend_] : INT_MAX;
}

bool MergedTiffSink::TurnIsReady() const {
    const int page = NextTurn();
    return page < limit_ && waiting_.count(page) != 0;
}

bool MergedTiffSink::AppendNext(std::string* why) {
    const int page = NextTurn();
    const auto ready = waiting_.find(page);
    const bool appended = AppendFile(ready->second, why);
    ::unlink(ready->second.c_str());
    waiting_.erase(ready);
    if (!appended) {
        StopAt(page);
        return false;
    }
    ++nextToAppend_;
    return true;
}

void MergedTiffSink::StopAt(int page) {
    limit_ = std::min(limit_, page);
    for (auto it = waiting_.lower_bound(limit_); it != waiting_.end();) {
        ::unlink(it->second.c_str());
        it = waiting_.erase(it);
    }
}

void MergedTiffSink::DropWaiting() {
    for (const auto& [page, bitmap] : waiting_) {
        ::unlink(bitmap.c_str());
    }
    waiting_.clear();
}

bool MergedTiffSink::AppendFile(const std::string& bitmap, std::string* why) {
    if (engine_ <= 0) {
        *why = "out of memory while writing " + target_;
        return false;
    }
    ImgConv_ClearFiles(engine_);
    ImgConv_AddFile(engine_, bitmap.c_str(), kBmpInput);
    SetEngineOptions(engine_, ICF_TIF, settings_);
    ImgConv_SetOption(engine_, ICO_SOURCE_PAGE, nullptr, NextTurn(), nullptr);
    if (ImgConv_Convert(engine_) != 1) {
        *why = Why("cannot write " + target_);
        return false;
    }
    return true;
}

bool MergedTiffSink::Finish(bool keep, std::string* why) {
    DropWaiting();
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
