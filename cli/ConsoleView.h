#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "job/JobEvents.h"

namespace cli {

// The job's surroundings on a terminal: one line per document on `out` (without `out`, the lines
// of documents that did not succeed go to `failures`), in list order whatever order the
// documents finish in, and, when `progress` is given (a terminal), a progress line kept up to
// date there.
class ConsoleView : public job::JobEvents {
public:
    ConsoleView(std::vector<std::string> paths, std::vector<std::string> shown, std::FILE* out,
                std::FILE* failures, std::FILE* progress);

    void DocumentStarted(int index) override;
    void PhaseChanged(int index, job::Phase phase) override;
    void PagesDone(int index, int done, int total) override;
    void DocumentFinished(const job::DocumentResult& result) override;
    void JobFinished(const job::JobSummary& summary) override;

    int EntryCount() const { return static_cast<int>(paths_.size()); }
    int Succeeded() const { return succeeded_; }
    int Finished() const { return finished_; }

private:
    void PrintFinishedInOrder();
    void ShowProgress();
    void ClearProgress();

    std::vector<std::string> paths_;
    std::vector<std::string> shown_;
    std::vector<int> pages_;
    std::vector<std::string> lines_;  // finished, not yet printed ("" with nothing to print)
    std::vector<char> finishedFlags_;
    size_t printed_ = 0;              // documents before this one are printed
    std::FILE* out_;
    std::FILE* failures_;
    std::FILE* progress_;
    int current_ = -1;
    int done_ = 0;
    bool progressShown_ = false;
    int succeeded_ = 0;
    int finished_ = 0;
};

}  // namespace cli
