#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "job/JobView.h"

namespace jobtest {

// A JobView that keeps every call, in order, and can run an action (say, pressing stop) when
// the job reaches a chosen point.
class RecordingView : public job::JobView {
public:
    explicit RecordingView(std::vector<std::string> paths);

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

    // Runs `action` once, when entry `index` gets status `text`.
    void OnStatus(int index, const std::string& text, std::function<void()> action);
    // Runs `action` once, when entry `index` reports `done` pages.
    void OnPages(int index, int done, std::function<void()> action);

    std::vector<std::string> statuses;                // current status per entry
    std::map<int, std::vector<std::string>> history;  // every status each entry was given
    std::vector<int> progress;
    std::vector<std::string> calls;  // every call, as text

private:
    struct Trigger {
        int index;
        std::string status;  // empty for a page trigger
        int pages;
        std::function<void()> action;
    };
    void Fire(int index, const std::string& status, int pages);

    std::vector<std::string> paths_;
    std::vector<Trigger> triggers_;
};

}  // namespace jobtest
