#pragma once

#include <QPointer>

#include "ui/main/JobWindow.h"

class QObject;

namespace ui::main {

// Hands every call of a job running on a worker thread to the window's thread: the worker
// waits until the window has carried the call out, except for the start button's icon, which
// is only posted. Called on the window's own thread, the calls run at once. The window's
// thread never waits for the worker, so the two cannot lock each other up.
class QueuedJobView : public JobWindow {
public:
    // `window` is the object whose thread carries the calls out; `target` does the work there.
    QueuedJobView(QObject* window, JobWindow& target);

    int EntryCount() override;
    std::string EntryPath(int index) override;
    void SetEntryStatus(int index, const std::string& text) override;
    void SetEntryPages(int index, int pages) override;
    void SetProgress(int percent) override;
    void SetProgressText(const std::string& text) override;
    void SetSelectedCounter(const std::string& text) override;
    void SetStartButtonText(const std::string& text) override;
    void PostStartButtonIcon(int iconId) override;
    void EnableEditing(bool enable) override;
    void SetEntryReason(int index, const std::string& reason) override;
    void SetEntryOutputs(int index, const std::vector<std::string>& outputs) override;
    void ShowJobOutcome(const job::JobSummary& summary) override;

private:
    template <class Call>
    void RunOnWindowThread(Call&& call);

    QPointer<QObject> window_;
    JobWindow& target_;
};

}  // namespace ui::main
