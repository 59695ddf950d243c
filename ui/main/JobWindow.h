#pragma once

#include <string>
#include <vector>

#include "job/JobEvents.h"

namespace ui::main {

// What the window shows of a conversion job: the file list, the counters, the progress bar and
// the buttons. The window implements it; QueuedJobView carries calls over from the job's thread.
class JobWindow {
public:
    virtual ~JobWindow() = default;

    virtual int EntryCount() = 0;
    virtual std::string EntryPath(int index) = 0;  // column 0: the document's full path
    virtual void SetEntryStatus(int index, const std::string& text) = 0;
    // Why a document failed (empty: nothing to tell); shown as the status cell's tooltip.
    virtual void SetEntryReason(int index, const std::string& reason) = 0;
    // The files the job wrote for the document (or found there, when it skipped it), kept for
    // the list's "Show Outputs".
    virtual void SetEntryOutputs(int index, const std::vector<std::string>& outputs) = 0;
    // The page count the job found (the list's page column).
    virtual void SetEntryPages(int index, int pages) = 0;
    virtual void SetProgress(int percent) = 0;
    // The run's numbers in the status bar: pages, documents, failures and the time left.
    virtual void SetProgressText(const std::string& text) = 0;
    virtual void SetSelectedCounter(const std::string& text) = 0;  // control 1048
    virtual void SetStartButtonText(const std::string& text) = 0;
    virtual void PostStartButtonIcon(int iconId) = 0;  // posted; the caller does not wait
    virtual void EnableEditing(bool enable) = 0;
    // How the job went: said in the window, the first failure brought into view (posted, after
    // the way back to idle).
    virtual void ShowJobOutcome(const job::JobSummary& summary) = 0;
};

}  // namespace ui::main
