/*
 * Passes a job's calls on to the JobWindow in the thread that owns the window. Most calls go
 * through RunOnWindowThread and return once the window has handled them; the start button's icon
 * and the job's outcome are posted instead, and the caller goes on at once. When the window
 * pointer is null, calls are dropped.
 */
#include "ui/main/QueuedJobView.h"

#include <QMetaObject>
#include <QThread>

#include <utility>

namespace ui::main {

QueuedJobView::QueuedJobView(QObject* window, JobWindow& target)
    : window_(window), target_(target) {}

template <class Call>
void QueuedJobView::RunOnWindowThread(Call&& call) {
    QObject* window = window_.data();
    if (window == nullptr) {
        return;
    }
    // A blocking queued call to the current thread would deadlock, so here the call is made
    // directly.
    if (QThread::currentThread() == window->thread()) {
        call();
        return;
    }
    // Waiting for the call to finish is what lets the callers below capture locals and arguments
    // by reference. The window's thread must be handling events meanwhile, not waiting for this
    // one.
    QMetaObject::invokeMethod(window, std::forward<Call>(call), Qt::BlockingQueuedConnection);
}

int QueuedJobView::EntryCount() {
    // Stays 0 when there is no window; EntryPath likewise returns an empty string.
    int count = 0;
    RunOnWindowThread([&] { count = target_.EntryCount(); });
    return count;
}

std::string QueuedJobView::EntryPath(int index) {
    std::string path;
    RunOnWindowThread([&] { path = target_.EntryPath(index); });
    return path;
}

void QueuedJobView::SetEntryStatus(int index, const std::string& text) {
    RunOnWindowThread([&] { target_.SetEntryStatus(index, text); });
}

void QueuedJobView::SetProgressText(const std::string& text) {
    RunOnWindowThread([&] { target_.SetProgressText(text); });
}

void QueuedJobView::SetProgress(int percent) {
    RunOnWindowThread([&] { target_.SetProgress(percent); });
}

void QueuedJobView::SetSelectedCounter(const std::string& text) {
    RunOnWindowThread([&] { target_.SetSelectedCounter(text); });
}

void QueuedJobView::SetStartButtonText(const std::string& text) {
    RunOnWindowThread([&] { target_.SetStartButtonText(text); });
}

void QueuedJobView::PostStartButtonIcon(int iconId) {
    QObject* window = window_.data();
    if (window == nullptr) {
        return;
    }
    // The call runs after this method has returned, so it holds copies of the pointer and the
    // number, and nothing of this view.
    JobWindow* target = &target_;
    QMetaObject::invokeMethod(
        window, [target, iconId] { target->PostStartButtonIcon(iconId); }, Qt::QueuedConnection);
}

void QueuedJobView::EnableEditing(bool enable) {
    RunOnWindowThread([&] { target_.EnableEditing(enable); });
}

void QueuedJobView::SetEntryPages(int index, int pages) {
    RunOnWindowThread([&] { target_.SetEntryPages(index, pages); });
}

void QueuedJobView::SetEntryReason(int index, const std::string& reason) {
    RunOnWindowThread([&] { target_.SetEntryReason(index, reason); });
}

void QueuedJobView::SetEntryOutputs(int index, const std::vector<std::string>& outputs) {
    RunOnWindowThread([&] { target_.SetEntryOutputs(index, outputs); });
}

void QueuedJobView::ShowJobOutcome(const job::JobSummary& summary) {
    // Posted: it comes after the job has handed the window back, when the window may already
    // be waiting for the job's thread to end.
    QObject* window = window_.data();
    if (window == nullptr) {
        return;
    }
    JobWindow* target = &target_;
    // The summary is copied into the call, as the caller's own may be gone by the time it runs.
    QMetaObject::invokeMethod(
        window, [target, summary] { target->ShowJobOutcome(summary); },
        Qt::QueuedConnection);
}

}  // namespace ui::main
