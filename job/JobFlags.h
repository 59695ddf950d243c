#pragma once

#include <atomic>

namespace job {

// The two flags a job shares with whoever started it, possibly on another thread.
struct JobFlags {
    std::atomic<int> converting{0};     // 1 from the start of a job until its runner is done
    std::atomic<int> stopRequested{0};  // 1 once a stop was asked for
};

}  // namespace job
