#pragma once

#include <vector>

#include "job/JobEvents.h"
#include "job/JobFlags.h"
#include "ui/main/JobWindow.h"

namespace ui::main {

// Turns a job's events into what the window shows: the status texts of the file list, the
// reason of a failure or the warnings of a document drawn with warnings as the status cell's
// tooltip, the selection following the document the
// job has reached, a progress bar that moves with the pages done, and the way back to idle when
// the job ends, the documents it never reached marked as such.
class WindowJobEvents : public job::JobEvents {
public:
    WindowJobEvents(JobWindow& window, job::JobFlags& flags, int documentCount);

    void DocumentStarted(int index) override;
    void PhaseChanged(int index, job::Phase phase) override;
    void PagesDone(int index, int done, int total) override;
    void DocumentFinished(const job::DocumentResult& result) override;
    void JobFinished(const job::JobSummary& summary) override;

private:
    void ShowProgress();

    JobWindow& window_;
    job::JobFlags& flags_;
    std::vector<double> done_;     // share of each document done, 0 to 1
    std::vector<bool> finished_;  // whether each document's outcome has come
    int percent_ = -1;
};

}  // namespace ui::main
