#pragma once

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "engine/imgconv.h"
#include "settings/ConvertSettings.h"

namespace job {

// One document's merged TIFF, built in the job's own process: page bitmaps come in from the
// render workers in any order, wait here for their turn and are appended strictly in page
// order, each as soon as every page before it is in. A bitmap that will never be appended (its
// page comes after one that failed, or the document stopped) is removed as soon as that is
// known. The file takes its place only when Finish keeps it.
class MergedTiffSink {
public:
    // `order`: the pages to append, in page order; their number is recorded in every page.
    // `document`: the source, which full metadata names in every page.
    MergedTiffSink(std::string target, const settings::ConvertSettings& settings,
                   std::vector<int> order, const std::string& document = {});
    ~MergedTiffSink();
    MergedTiffSink(const MergedTiffSink&) = delete;
    MergedTiffSink& operator=(const MergedTiffSink&) = delete;

    // A page's bitmap has been rendered: it waits for its turn, or goes at once when the page
    // will never be appended.
    void Offer(int page, std::string bitmap);
    // The page whose turn it is (INT_MAX once all are appended), and whether its bitmap is in
    // and may be appended.
    int NextTurn() const;
    bool TurnIsReady() const;
    // Appends the page whose turn it is (TurnIsReady) and removes its bitmap; false, with `why`
    // set, when it cannot: then no later page is appended.
    bool AppendNext(std::string* why);
    // How many pages are appended.
    int Appended() const { return static_cast<int>(nextToAppend_); }
    // No page from `page` on is appended; the bitmaps waiting for them go at once.
    void StopAt(int page);
    // No page is appended any more (a stop, or a lost worker whose bitmaps went with it).
    void StopAppending() { StopAt(NextTurn()); }

    // Removes the bitmaps still waiting and puts the file in place (keep) or removes it; false,
    // with `why` set, when that fails.
    bool Finish(bool keep, std::string* why);

    const std::string& Target() const { return target_; }

private:
    bool AppendFile(const std::string& bitmap, std::string* why);
    void DropWaiting();
    // The engine's own words for its last failure, else `fallback`.
    std::string Why(const std::string& fallback) const;

    std::string target_;
    settings::ConvertSettings settings_;
    ImgConvHandle engine_ = 0;
    std::vector<int> order_;
    std::map<int, std::string> waiting_;  // bitmaps by page
    size_t nextToAppend_ = 0;             // place in `order_` of the page whose turn it is
    int limit_ = INT_MAX;                 // the first page that will not be appended
};

}  // namespace job
