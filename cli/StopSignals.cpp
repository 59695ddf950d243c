#include "cli/StopSignals.h"

#include <csignal>

namespace cli {
namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

std::atomic<int>* g_stopFlag = nullptr;
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnStopSignal(int) {
    g_interrupted = 1;
    if (g_stopFlag != nullptr) {
        g_stopFlag->store(1);
    }
}

}  // namespace

void StopOnSignals(std::atomic<int>& stopFlag) {
    g_stopFlag = &stopFlag;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A reader that goes away (say, "| head") must not end the program before it has cleaned
    // up; the lines it misses are simply lost.
    std::signal(SIGPIPE, SIG_IGN);
}

bool WasInterrupted() {
    return g_interrupted != 0;
}

}  // namespace cli
