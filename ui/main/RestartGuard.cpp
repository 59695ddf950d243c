/*
 * Keeps a record of one run at a time: its start stores the target and clears the marks of the run
 * before, its end adds the time and whether files were written. TooSoon reads the running mark and
 * that time, WouldReplace compares the stored target with the next one.
 */
#include "ui/main/RestartGuard.h"

#include <algorithm>
#include <utility>

namespace ui::main {

RestartGuard::RestartGuard(std::chrono::milliseconds pause, Clock clock)
    : pause_(pause), clock_(std::move(clock)) {}

void RestartGuard::RunStarted(RunTarget target) {
    running_ = true;
    ended_ = false;
    wroteFiles_ = false;
    last_ = std::move(target);
}

void RestartGuard::RunEnded(bool wroteFiles) {
    running_ = false;
    ended_ = true;
    wroteFiles_ = wroteFiles;
    endedAt_ = clock_();
}

bool RestartGuard::TooSoon() const {
    // With a pause of 1000 ms, a press 999 ms after the end is dropped and one at 1000 ms is not.
    return running_ || (ended_ && clock_() - endedAt_ < pause_);
}

bool RestartGuard::WouldReplace(const RunTarget& next, settings::IfExists policy) const {
    if (!ended_ || !wroteFiles_ || policy != settings::IfExists::Replace) {
        return false;
    }
    // The folder counts only where the run writes into it; beside the documents it is theirs.
    const bool sameFolder = next.choice.mode != 1 || next.choice.output == last_.choice.output;
    if (next.choice.type != last_.choice.type || next.choice.mode != last_.choice.mode ||
        !sameFolder || next.nameTemplate != last_.nameTemplate || next.each != last_.each) {
        return false;
    }
    // One shared document is enough: after a.pdf and b.pdf, a run of b.pdf and c.pdf gives true.
    // Paths are compared as text.
    return std::any_of(next.documents.begin(), next.documents.end(), [this](const auto& path) {
        return std::find(last_.documents.begin(), last_.documents.end(), path) !=
               last_.documents.end();
    });
}

}  // namespace ui::main
