/*
 * Moves the window and the job's two flags between idle and running. A press during a run only
 * raises the stop flag; a press at idle prepares the window, flags and list before the worker
 * starts, and ReturnToIdle leads back.
 */
#include "ui/main/StartStop.h"

#include <system_error>
#include <utility>

#include "common/ProductWords.h"

namespace ui::main {

namespace words = common::words;

StartStopResult OnStartStop(job::JobFlags& flags, JobWindow& view,
                            const std::function<bool()>& startWorker) {
    if (flags.converting.load() != 0) {
        flags.stopRequested.store(1);
        return StartStopResult::StopRequested;
    }
    view.PostStartButtonIcon(words::icon::kStop);
    view.SetStartButtonText(words::kStopConverting);
    // Both flags are set before the worker starts, so it finds the run marked and no stop request
    // left from an earlier one.
    flags.stopRequested.store(0);
    flags.converting.store(1);
    view.EnableEditing(false);
    // Nothing of an earlier run stays on the list: every document waits until this run
    // reaches it.
    for (int index = 0; index < view.EntryCount(); ++index) {
        view.SetEntryReason(index, {});
        view.SetEntryStatus(index, words::status::kWaiting);
    }
    // An empty `startWorker` counts as a failed start.
    if (!startWorker || !startWorker()) {
        ReturnToIdle(flags, view);
        return StartStopResult::StartFailed;
    }
    return StartStopResult::Started;
}

void ReturnToIdle(job::JobFlags& flags, JobWindow& view) {
    view.PostStartButtonIcon(words::icon::kStart);
    view.SetStartButtonText(words::kStartConverting);
    view.EnableEditing(true);
    flags.stopRequested.store(0);
    flags.converting.store(0);
}

bool LaunchWorker(std::thread& worker, std::function<void()> body) {
    // Assigning to a std::thread that is still joinable ends the program, so the old one is joined
    // first; this blocks until its body has returned.
    if (worker.joinable()) {
        worker.join();
    }
    try {
        worker = std::thread(std::move(body));
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

}  // namespace ui::main
