#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "job/JobView.h"

namespace cli {

// The job's surroundings on a terminal: one line per document on `out` when its final status
// is known (without `out`, the lines of documents that did not succeed go to `failures`), and,
// when `progress` is given (a terminal), a progress line kept up to date there.
class ConsoleView : public job::JobView {
public:
    ConsoleView(std::vector<std::string> paths, std::vector<std::string> shown, std::FILE* out,
                std::FILE* failures, std::FILE* progress);

    int EntryCount() override;
    std::string EntryPath(int index) override;
    void SetEntryStatus(int index, const std::string& text) override;
    void SelectOnly(int index) override;
    void SetProgress(int percent) override;
    void SetSelectedCounter(const std::string& text) override;
    void SetStartButtonText(const std::string& text) override;
    void PostStartButtonIcon(int iconId) override;
    void EnableEditing(bool enable) override;
    void ReportPages(int index, int done, int total) override;

    int Succeeded() const { return succeeded_; }
    int Finished() const { return finished_; }

private:
    void ShowProgress();
    void ClearProgress();

    std::vector<std::string> paths_;
    std::vector<std::string> shown_;
    std::vector<int> pages_;
    std::FILE* out_;
    std::FILE* failures_;
    std::FILE* progress_;
    int current_ = -1;
    int percent_ = 0;
    int done_ = 0;
    std::string status_;
    bool progressShown_ = false;
    int succeeded_ = 0;
    int finished_ = 0;
};

}  // namespace cli
