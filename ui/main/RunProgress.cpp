/*
 * Keeps a page total, a count of pages written and a finished mark for each document, in three
 * vectors of one length that share the document's index. PagesDone and DocumentFinished update
 * them; the texts, the percentage and the time left are worked out from them anew at each call.
 * AllCounted decides whether the run is measured in pages or in documents.
 */
#include "ui/main/RunProgress.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace ui::main {

namespace {

constexpr const char* kDot = " \u00b7 ";

std::string Plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// The members are initialised in the order the class declares them: started_ calls clock_, and
// done_ and finished_ take their size from total_, so that order must stay.
RunProgress::RunProgress(std::vector<int> knownPages, Clock clock)
    : clock_(std::move(clock)), started_(clock_()), total_(std::move(knownPages)),
      done_(total_.size(), 0), finished_(total_.size(), false) {
    for (int& pages : total_) {
        pages = std::max(pages, 0);
    }
}

void RunProgress::PagesDone(int index, int done, int total) {
    if (!Valid(index)) {
        return;
    }
    const auto at = static_cast<size_t>(index);
    if (total > 0) {
        total_[at] = total;
    }
    // The upper bound is never below `done`, so only a negative value changes, to 0; 5 pages
    // written while the total is still 0 stay 5.
    done_[at] = std::clamp(done, 0, std::max(total_[at], done));
}

void RunProgress::DocumentFinished(int index, int pages, bool endedEarly, bool failed) {
    if (!Valid(index)) {
        return;
    }
    const auto at = static_cast<size_t>(index);
    // Checked before the mark is set, so a document reported twice counts as one failure.
    if (!finished_[at] && failed) {
        ++failed_;
    }
    finished_[at] = true;
    if (endedEarly) {
        // Its pages not written no longer wait, so the time left does not count them.
        total_[at] = done_[at];
    } else {
        total_[at] = std::max(pages, total_[at]);
        done_[at] = total_[at];
    }
}

std::string RunProgress::RowText(int done, int total) {
    if (total <= 0) {
        return {};
    }
    // `done` counts finished pages, so 11 of 40 shows page 12; at 40 the clamp holds it at 40.
    return "Page " + std::to_string(std::clamp(done + 1, 1, total)) + " of " +
           std::to_string(total);
}

int RunProgress::PagesWritten() const {
    return std::accumulate(done_.begin(), done_.end(), 0);
}

bool RunProgress::AllCounted() const {
    for (size_t at = 0; at < total_.size(); ++at) {
        // A document that ended without a page count no longer holds back the page total and the
        // estimate.
        if (total_[at] <= 0 && !finished_[at]) {
            return false;
        }
    }
    return true;
}

int RunProgress::PagesInAll() const {
    return std::accumulate(total_.begin(), total_.end(), 0);
}

double RunProgress::SecondsLeft() const {
    const int written = PagesWritten();
    const auto elapsed = clock_() - started_;
    if (!AllCounted() || written < kPagesBeforeEstimate || elapsed < kTimeBeforeEstimate) {
        return -1;
    }
    // 30 pages in 60 s make 2 s a page; with 120 pages in all, 180 s are left. The check above
    // also keeps `written` from being 0 here.
    const double perPage = std::chrono::duration<double>(elapsed).count() / written;
    return perPage * std::max(0, PagesInAll() - written);
}

std::string RunProgress::TimeLeftText(double seconds) {
    if (seconds < 10) {
        return "less than 10 s left";
    }
    // Rounded to tens, 54 s gives 50; from 55 s on it would give 60, so minutes take over there,
    // with 55 s shown as 1 min.
    if (seconds < 55) {
        return "about " + std::to_string(static_cast<int>(std::lround(seconds / 10) * 10)) +
               " s left";
    }
    return "about " + std::to_string(std::max(1, static_cast<int>(std::lround(seconds / 60)))) +
           " min left";
}

std::string RunProgress::StatusText() const {
    const int written = PagesWritten();
    std::string text = AllCounted() ? std::to_string(written) + " of " +
                                          Plural(PagesInAll(), "page", "pages")
                                    : Plural(written, "page", "pages");
    const int documents = static_cast<int>(total_.size());
    const int finished = static_cast<int>(std::count(finished_.begin(), finished_.end(), true));
    text += kDot + std::to_string(finished) + " of " + Plural(documents, "document", "documents");
    if (failed_ > 0) {
        text += kDot + std::to_string(failed_) + " failed";
    }
    if (const double left = SecondsLeft(); left >= 0) {
        text += kDot + TimeLeftText(left);
    }
    return text;
}

int RunProgress::Percent() const {
    if (total_.empty()) {
        return 0;
    }
    // Each document weighs the same while pages are not all counted; pages weigh once they are.
    if (AllCounted() && PagesInAll() > 0) {
        // Rounded down, so 119 of 120 pages give 99 and 100 appears only when the counts match;
        // the long long factor keeps the product from overflowing an int.
        return static_cast<int>(100LL * PagesWritten() / PagesInAll());
    }
    // With four documents, one finished, one at 10 of 40 pages and two not counted, the share is
    // 1.25 of 4, shown as 31.
    double share = 0;
    for (size_t at = 0; at < total_.size(); ++at) {
        share += finished_[at] ? 1.0
                 : total_[at] > 0 ? static_cast<double>(done_[at]) / total_[at]
                                  : 0.0;
    }
    return static_cast<int>(100.0 * share / static_cast<double>(total_.size()));
}

}  // namespace ui::main
