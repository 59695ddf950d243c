#include "engine/io/FaultSeam.h"

#if VELLORA_FAULT_SEAM

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace engine::io::faults {
namespace {

std::atomic<bool> armed{false};
std::atomic<int> armedStep{0};
std::atomic<long> failAtStep{0};
std::atomic<bool> sticky{false};
std::atomic<long> seen{0};
std::atomic<pid_t> environmentRead{0};

// A test arms the seam of processes it starts (the job's workers, or a child of its own)
// through the environment: kFaultVariable = "write:N" or "allocation:N", "+" after N for every
// later step too. Read once per process, at its first step.
void ArmFromEnvironment() {
    const pid_t self = ::getpid();
    if (environmentRead.exchange(self) == self) {
        return;
    }
    const char* plan = std::getenv(kFaultVariable);
    if (plan == nullptr) {
        return;
    }
    const bool write = std::strncmp(plan, "write:", 6) == 0;
    const bool allocation = std::strncmp(plan, "allocation:", 11) == 0;
    if (!write && !allocation) {
        return;
    }
    char* end = nullptr;
    const long n = std::strtol(plan + (write ? 6 : 11), &end, 10);
    if (n > 0) {
        Arm(write ? Step::kWrite : Step::kAllocation, n, *end == '+');
    }
}

}  // namespace

void Arm(Step step, long failAt, bool everyLaterStepToo) {
    armedStep.store(int(step));
    failAtStep.store(failAt);
    sticky.store(everyLaterStepToo);
    seen.store(0);
    armed.store(true);
}

void Disarm() {
    armed.store(false);
}

bool Armed() {
    ArmFromEnvironment();
    return armed.load(std::memory_order_relaxed);
}

long StepsSeen() {
    return seen.load();
}

bool ShouldFail(Step step) {
    if (!Armed() || armedStep.load() != int(step)) {
        return false;
    }
    const long n = seen.fetch_add(1) + 1;
    return n == failAtStep.load() || (sticky.load() && n > failAtStep.load());
}

}  // namespace engine::io::faults

#endif  // VELLORA_FAULT_SEAM
