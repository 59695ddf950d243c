#pragma once

#include <string>

#include "engine/imgconv.h"
#include "settings/ConvertSettings.h"

namespace job {

// One document's merged TIFF, built in the job's own process: page bitmaps come in from the
// render workers in any order and are appended strictly by page number, each as soon as every
// page before it is in. The file takes its place only when Finish keeps it.
class MergedTiffSink {
public:
    // `pages`: how many the document has, recorded in every page (0: unknown).
    MergedTiffSink(std::string target, const settings::ConvertSettings& settings, int pages);
    ~MergedTiffSink();
    MergedTiffSink(const MergedTiffSink&) = delete;
    MergedTiffSink& operator=(const MergedTiffSink&) = delete;

    // Appends one page bitmap; false, with `why` set, when it cannot.
    bool Append(const std::string& bitmap, std::string* why);
    // Puts the file in place (keep) or removes it; false, with `why` set, when that fails.
    bool Finish(bool keep, std::string* why);

    const std::string& Target() const { return target_; }

private:
    // The engine's own words for its last failure, else `fallback`.
    std::string Why(const std::string& fallback) const;

    std::string target_;
    settings::ConvertSettings settings_;
    ImgConvHandle engine_ = 0;
};

}  // namespace job
