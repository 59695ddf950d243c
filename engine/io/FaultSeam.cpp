#include "io/FaultSeam.h"

#include <atomic>

namespace imgkit::faults {
namespace {

std::atomic<bool> armed{false};
std::atomic<int> armedStep{0};
std::atomic<long> failAtStep{0};
std::atomic<bool> sticky{false};
std::atomic<long> seen{0};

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
    return armed.load(std::memory_order_relaxed);
}

long StepsSeen() {
    return seen.load();
}

bool ShouldFail(Step step) {
    if (!armed.load(std::memory_order_relaxed) || armedStep.load() != int(step)) {
        return false;
    }
    const long n = seen.fetch_add(1) + 1;
    return n == failAtStep.load() || (sticky.load() && n > failAtStep.load());
}

}  // namespace imgkit::faults
