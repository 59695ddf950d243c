#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "settings/ConvertSettings.h"

namespace ui::main {

// What decides where a run's files go: the output choice, the naming settings and the documents.
struct RunTarget {
    settings::OutputChoice choice;
    std::string nameTemplate;
    int each = 0;
    std::vector<std::string> documents;
};

// Holds a new start back after a run. A press of Start that lands within a moment of the end of
// a run (the second click of a double click on Stop, a click meant for the run that just ended)
// is dropped; so is one that lands before the window has heard the run's outcome. A run that
// would write the same files again over those the last run wrote (the same documents, folder,
// format and names, with existing files replaced) is to be confirmed first.
class RestartGuard {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit RestartGuard(std::chrono::milliseconds pause = std::chrono::milliseconds(1000),
                          Clock clock = std::chrono::steady_clock::now);

    void RunStarted(RunTarget target);
    // The window has the run's outcome; `wroteFiles`: some document's files were written.
    void RunEnded(bool wroteFiles);

    // Whether a press of Start now is dropped.
    bool TooSoon() const;
    // Whether a run to `next` with `policy` would replace files the last run wrote.
    bool WouldReplace(const RunTarget& next, settings::IfExists policy) const;

private:
    std::chrono::milliseconds pause_;
    Clock clock_;
    bool running_ = false;
    bool wroteFiles_ = false;
    bool ended_ = false;
    std::chrono::steady_clock::time_point endedAt_{};
    RunTarget last_;
};

}  // namespace ui::main
