#pragma once

#include <vector>

#include "job/JobEvents.h"
#include "job/JobFlags.h"
#include "ui/main/JobWindow.h"
#include "ui/main/RunProgress.h"

namespace ui::main {

// Turns a job's events into what the window shows: the status texts of the file list ("Page 12
// of 40" while a document's pages are written), the reason of a failure or the warnings of a
// document drawn with warnings as the status cell's tooltip, the run's numbers and a progress
// bar that moves with the pages done (RunProgress), and the way back to idle when the job ends,
// the documents it never reached marked as such. The selection stays where the user put it.
class WindowJobEvents : public job::JobEvents {
public:
    // `knownPages`: the documents' page counts as the list has them (0: not known).
    WindowJobEvents(JobWindow& window, job::JobFlags& flags, int documentCount,
                    std::vector<int> knownPages = {},
                    RunProgress::Clock clock = std::chrono::steady_clock::now);

    void DocumentStarted(int index) override;
    void PhaseChanged(int index, job::Phase phase) override;
    void PagesDone(int index, int done, int total) override;
    void DocumentFinished(const job::DocumentResult& result) override;
    void JobFinished(const job::JobSummary& summary) override;

private:
    void ShowProgress();

    JobWindow& window_;
    job::JobFlags& flags_;
    std::vector<bool> finished_;  // whether each document's outcome has come
    RunProgress progress_;
    int percent_ = -1;
    std::string text_;
};

}  // namespace ui::main
