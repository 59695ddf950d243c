#pragma once

#include <climits>
#include <string>
#include <vector>

#include "common/AtomicWrite.h"

namespace job {

// One document's merged TIFF: a hidden file beside the target that the render workers write
// the pages into themselves, one after another in page order, each straight from the
// renderer's rows (the job hands a merged document to one worker at a time, so no page ever
// waits anywhere as a bitmap). The job keeps the file and its lock; it takes its place only
// when Finish keeps it, and is removed otherwise, whatever a failed page left in it.
class MergedTiffSink {
public:
    // `order`: the pages to write, in page order; their number is recorded in every page.
    MergedTiffSink(std::string target, std::vector<int> order);
    MergedTiffSink(const MergedTiffSink&) = delete;
    MergedTiffSink& operator=(const MergedTiffSink&) = delete;

    // Makes the hidden file; false, with `why` set, when it cannot be made.
    bool Open(std::string* why);
    // The hidden file the workers write into.
    const std::string& File() const { return file_.TempPath(); }
    // How many pages the file will hold.
    int Total() const { return static_cast<int>(order_.size()); }

    // The page whose turn it is (INT_MAX once all are in or when no more may go in), and its
    // place in the file, from 1.
    int NextTurn() const;
    int NextPlace() const { return static_cast<int>(written_) + 1; }
    // A worker wrote `page` into the file: false, with `why` set, when it was not the page
    // whose turn it was (then no later page goes in).
    bool PageWritten(int page, std::string* why);
    // How many pages are in.
    int Appended() const { return static_cast<int>(written_); }
    // No page goes in any more (a failed page, a stop, or a lost worker).
    void StopAppending() { stopped_ = true; }

    // Puts the file in place (keep) or removes it; false, with `why` set, when that fails.
    bool Finish(bool keep, std::string* why);

    const std::string& Target() const { return file_.TargetPath(); }

private:
    std::string Failure(const char* doing) const;

    common::AtomicWrite file_;
    std::vector<int> order_;
    size_t written_ = 0;  // place in `order_` of the page whose turn it is
    bool stopped_ = false;
};

}  // namespace job
