#pragma once

#include <atomic>

namespace cli {

// Makes SIGINT, SIGTERM and SIGHUP ask the job to stop: the handler only stores 1 into `stopFlag`
// and notes the interruption; the job stops at its next stop point and cleans up after itself.
void StopOnSignals(std::atomic<int>& stopFlag);

bool WasInterrupted();

}  // namespace cli
