/*
 * Plays the job's view without a window: the entries are a fixed list of paths, and what the job
 * sets or asks for is written to `calls` as text. EntryCount alone leaves no line there. Status
 * changes and page reports also go through Fire, which runs the actions a test registered with
 * OnStatus and OnPages.
 */
#include "RecordingView.h"

#include <utility>

#include "job/JobTexts.h"

namespace jobtest {

// `statuses` must take its size before `paths_` takes over the vector. The order of declaration in
// the class decides this, not the order written here.
RecordingView::RecordingView(std::vector<std::string> paths)
    : statuses(paths.size(), job::kStatusReady), paths_(std::move(paths)) {}

int RecordingView::EntryCount() {
    return static_cast<int>(paths_.size());
}

std::string RecordingView::EntryPath(int index) {
    calls.push_back("EntryPath " + std::to_string(index));
    return paths_.at(static_cast<size_t>(index));
}

void RecordingView::SetEntryStatus(int index, const std::string& text) {
    statuses.at(static_cast<size_t>(index)) = text;
    history[index].push_back(text);
    calls.push_back("Status " + std::to_string(index) + " " + text);
    // Comes last, so an action finds the new status already in `statuses`, `history` and `calls`.
    Fire(index, text, -1);
}

void RecordingView::SelectOnly(int index) {
    calls.push_back("SelectOnly " + std::to_string(index));
}

void RecordingView::SetProgress(int percent) {
    progress.push_back(percent);
    calls.push_back("Progress " + std::to_string(percent));
}

void RecordingView::SetSelectedCounter(const std::string& text) {
    calls.push_back("Counter " + text);
}

void RecordingView::SetStartButtonText(const std::string& text) {
    calls.push_back("ButtonText " + text);
}

void RecordingView::PostStartButtonIcon(int iconId) {
    calls.push_back("ButtonIcon " + std::to_string(iconId));
}

void RecordingView::EnableEditing(bool enable) {
    calls.push_back(std::string("EnableEditing ") + (enable ? "1" : "0"));
}

void RecordingView::ReportPages(int index, int done, int total) {
    calls.push_back("Pages " + std::to_string(index) + " " + std::to_string(done) + "/" +
                    std::to_string(total));
    // An empty status with a page count marks a page report. A status change passes -1 as its
    // count, so even an empty status text does not set off a page trigger.
    Fire(index, {}, done);
}

void RecordingView::OnStatus(int index, const std::string& text, std::function<void()> action) {
    triggers_.push_back({index, text, -1, std::move(action)});
}

void RecordingView::OnPages(int index, int done, std::function<void()> action) {
    triggers_.push_back({index, {}, done, std::move(action)});
}

void RecordingView::Fire(int index, const std::string& status, int pages) {
    for (Trigger& trigger : triggers_) {
        if (trigger.action && trigger.index == index && trigger.status == status &&
            trigger.pages == pages) {
            // Taken out and cleared before the call, so that an action which causes the same
            // status again does not run twice.
            std::function<void()> action = std::move(trigger.action);
            trigger.action = nullptr;
            action();
        }
    }
}

}  // namespace jobtest
