#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "job/JobEvents.h"

namespace jobtest {

// Keeps every event of a job, in order, and can run an action (say, pressing stop) when the
// job reaches a chosen point.
class RecordingEvents : public job::JobEvents {
public:
    explicit RecordingEvents(size_t documents);

    void DocumentStarted(int index) override;
    void PhaseChanged(int index, job::Phase phase) override;
    void PagesDone(int index, int done, int total) override;
    void DocumentFinished(const job::DocumentResult& result) override;
    void JobFinished(const job::JobSummary& summary) override;

    // Runs `action` once, when document `index` enters `phase`.
    void OnPhase(int index, job::Phase phase, std::function<void()> action);
    // Runs `action` once, when document `index` reports `done` pages.
    void OnPages(int index, int done, std::function<void()> action);

    // Per document: "Started", "Rendering", "Converting", then the outcome's name.
    std::map<int, std::vector<std::string>> history;
    std::vector<std::string> outcomes;  // "" until a document finished
    std::vector<job::DocumentResult> results;
    std::vector<int> started;  // documents in the order they were started
    std::vector<std::string> events;
    job::JobSummary summary;
    int jobFinished = 0;

private:
    struct Trigger {
        int index;
        int phase;  // -1 for a page trigger
        int pages;
        std::function<void()> action;
    };
    void Fire(int index, int phase, int pages);

    std::vector<Trigger> triggers_;
};

const char* OutcomeName(job::Outcome outcome);

}  // namespace jobtest
