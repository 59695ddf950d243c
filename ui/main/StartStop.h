#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "job/JobFlags.h"
#include "ui/main/JobWindow.h"

namespace ui::main {

enum class StartStopResult { StopRequested, Started, StartFailed };

// The start/stop button's logic, on the window's thread. While a job runs it only asks the job
// to stop. Otherwise it shows the stop look, marks the job as running, locks the editing
// controls, sets every entry to waiting (its reason cleared) and calls `startWorker`, which must start a worker that runs the job (and nothing
// else); when that fails the window goes straight back to idle.
StartStopResult OnStartStop(job::JobFlags& flags, JobWindow& view,
                            const std::function<bool()>& startWorker);

// The way back to idle, at the end of every job and after a failed start: the start look
// (its icon posted), editing unlocked, the selection left as it is; the flags are cleared last, so
// a new start cannot interleave with these calls.
void ReturnToIdle(job::JobFlags& flags, JobWindow& view);

// Starts `body` on `worker`, first joining the thread of an earlier job; false when the
// system cannot start a thread.
bool LaunchWorker(std::thread& worker, std::function<void()> body);

}  // namespace ui::main
