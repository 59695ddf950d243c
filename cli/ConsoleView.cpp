/*
 * Turns job events into console output: one result line per document in list order, plus a
 * progress line that is redrawn in place. Each finished document stores its line under its list
 * index, and a cursor, printed_, moves forward only over finished entries, so a result that
 * arrives early waits for those before it. The end of the job flushes whatever is still held back.
 * Result lines and progress may share a terminal, so the progress line is erased before results
 * are written.
 */
#include "cli/ConsoleView.h"

#include <utility>


namespace cli {
namespace {

const char* StatusWord(job::Outcome outcome) {
    switch (outcome) {
        case job::Outcome::Succeeded:
            return "Succeed";
        case job::Outcome::Failed:
            return "Failed";
        case job::Outcome::Aborted:
            return "Aborted";
        case job::Outcome::Skipped:
            return "Skipped";
    }
    return "Failed";
}

std::string PageCount(int pages) {
    return std::to_string(pages) + (pages == 1 ? " page" : " pages");
}

}  // namespace

// The sizes are taken from paths_, not from the moved-from parameter; this works because paths_ is
// declared first and so initialised first. shown needs an entry for each path, since both are read
// with the same index.
ConsoleView::ConsoleView(std::vector<std::string> paths, std::vector<std::string> shown,
                         std::FILE* out, std::FILE* failures, std::FILE* progress)
    : paths_(std::move(paths)),
      shown_(std::move(shown)),
      pages_(paths_.size(), 0),
      lines_(paths_.size()),
      finishedFlags_(paths_.size(), 0),
      out_(out),
      failures_(failures),
      progress_(progress) {}

void ConsoleView::DocumentStarted(int index) {
    current_ = index;
    done_ = 0;
    ShowProgress();
}

void ConsoleView::PhaseChanged(int index, job::Phase) {
    current_ = index;
    ShowProgress();
}

void ConsoleView::PagesDone(int index, int done, int total) {
    pages_.at(static_cast<size_t>(index)) = total;
    current_ = index;
    done_ = done;
    ShowProgress();
}

void ConsoleView::DocumentFinished(const job::DocumentResult& result) {
    ++finished_;
    const bool good =
        result.outcome == job::Outcome::Succeeded || result.outcome == job::Outcome::Skipped;
    if (good) {
        ++succeeded_;
    }
    const size_t index = static_cast<size_t>(result.index);
    finishedFlags_.at(index) = 1;
    // Without out_, a good document keeps an empty line: nothing is printed for it, but its flag
    // still lets the cursor pass.
    if (out_ != nullptr || !good) {
        lines_.at(index) = shown_.at(index) + ": " + StatusWord(result.outcome) + ", " +
                           PageCount(result.pages) + "\n";
    }
    PrintFinishedInOrder();
}

void ConsoleView::PrintFinishedInOrder() {
    std::FILE* target = out_ != nullptr ? out_ : failures_;
    bool cleared = false;
    // If document 2 finishes first, nothing is printed; when 0 finishes, only 0 is; when 1
    // finishes, 1 and 2 follow together.
    for (; printed_ < finishedFlags_.size() && finishedFlags_[printed_] != 0; ++printed_) {
        if (target != nullptr && !lines_[printed_].empty()) {
            if (!cleared) {
                ClearProgress();
                cleared = true;
            }
            std::fputs(lines_[printed_].c_str(), target);
            std::fflush(target);
        }
    }
}

void ConsoleView::JobFinished(const job::JobSummary&) {
    ClearProgress();
    // After a stop, documents that were never reached leave gaps; what did finish is printed.
    std::FILE* target = out_ != nullptr ? out_ : failures_;
    // Unlike PrintFinishedInOrder, this steps over unfinished entries instead of stopping at them.
    for (; printed_ < finishedFlags_.size(); ++printed_) {
        if (target != nullptr && finishedFlags_[printed_] != 0 && !lines_[printed_].empty()) {
            std::fputs(lines_[printed_].c_str(), target);
        }
    }
    if (target != nullptr) {
        std::fflush(target);
    }
}

void ConsoleView::ShowProgress() {
    if (progress_ == nullptr || current_ < 0) {
        return;
    }
    const size_t index = static_cast<size_t>(current_);
    // Counts whole finished documents and rounds down: 1 of 3 gives 33.
    const int percent = paths_.empty() ? 0 : static_cast<int>(100 * finished_ / static_cast<int>(paths_.size()));
    std::string line = "[" + std::to_string(current_ + 1) + "/" + std::to_string(paths_.size()) +
                       "] " + std::to_string(percent) + "% " + shown_.at(index);
    // The total stays 0 until PagesDone first reports one for this document.
    if (pages_.at(index) > 0) {
        line += ": page " + std::to_string(done_) + " of " + std::to_string(pages_.at(index));
    } else {
        line += ": rendering";
    }
    // Returns to the line start and erases to its end, so a shorter text leaves no remains;
    // without a newline, the next call overwrites it.
    std::fprintf(progress_, "\r\033[K%s", line.c_str());
    std::fflush(progress_);
    progressShown_ = true;
}

void ConsoleView::ClearProgress() {
    if (progress_ != nullptr && progressShown_) {
        std::fputs("\r\033[K", progress_);
        std::fflush(progress_);
        progressShown_ = false;
    }
}

}  // namespace cli
