#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace ui::main {

// A run's progress in numbers, from the job's events: the text of a document's row while its
// pages are written ("Page 12 of 40"), the status bar's line ("37 of 120 pages · 2 of 9
// documents · 1 failed · about 1 min left") and the share done. The time left follows the pace of
// the pages written so far in this run, once a few have been written; the clock is a seam for
// tests. Page counts known before the run (from the list) are taken as they are; a count the
// job finds replaces them.
class RunProgress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Pages written before the time left is told, and the least time that takes.
    static constexpr int kPagesBeforeEstimate = 3;
    static constexpr std::chrono::seconds kTimeBeforeEstimate{2};

    explicit RunProgress(std::vector<int> knownPages, Clock clock = std::chrono::steady_clock::now);

    void PagesDone(int index, int done, int total);
    // `endedEarly`: failed or stopped before its last page; `failed`: counted as failed.
    void DocumentFinished(int index, int pages, bool endedEarly, bool failed);

    // "Page 12 of 40": the page being written (the last one once all are).
    static std::string RowText(int done, int total);
    std::string StatusText() const;
    int Percent() const;
    // Seconds left at the present pace; negative while there is no estimate.
    double SecondsLeft() const;
    // "about 1 min left", "about 20 s left", "less than 10 s left".
    static std::string TimeLeftText(double seconds);

private:
    bool Valid(int index) const { return index >= 0 && static_cast<size_t>(index) < total_.size(); }
    int PagesWritten() const;
    bool AllCounted() const;
    int PagesInAll() const;

    Clock clock_;
    std::chrono::steady_clock::time_point started_;
    std::vector<int> total_;     // each document's pages; 0 while not known
    std::vector<int> done_;      // each document's pages written
    std::vector<bool> finished_;
    int failed_ = 0;
};

}  // namespace ui::main
