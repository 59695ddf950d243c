/*
 * Turns the callbacks of a job into text that a test can compare, and lets a test act in the
 * middle of a run. Every callback adds a line to `events`; those about a document's start, phase
 * and end also go to its `history`, and the end fills its slot in `outcomes` and `results`. Phase
 * and page callbacks then go through Fire, which runs matching actions on the calling thread
 * before the callback returns.
 */
#include "tests/job/RecordingEvents.h"

namespace jobtest {

const char* OutcomeName(job::Outcome outcome) {
    switch (outcome) {
        case job::Outcome::Succeeded:
            return "Succeeded";
        case job::Outcome::Failed:
            return "Failed";
        case job::Outcome::Aborted:
            return "Aborted";
        case job::Outcome::Skipped:
            return "Skipped";
    }
    return "?";
}

// Both vectors get a slot per document at once, so results can arrive in any order. An index past
// the end makes at() throw.
RecordingEvents::RecordingEvents(size_t documents) : outcomes(documents), results(documents) {}

void RecordingEvents::DocumentStarted(int index) {
    started.push_back(index);
    history[index].push_back("Started");
    events.push_back("Started " + std::to_string(index));
}

// Any phase other than Rendering and Converting is recorded as "Begun".
void RecordingEvents::PhaseChanged(int index, job::Phase phase) {
    const char* name = phase == job::Phase::Rendering    ? "Rendering"
                       : phase == job::Phase::Converting ? "Converting"
                                                         : "Begun";
    history[index].push_back(name);
    events.push_back(std::string(name) + " " + std::to_string(index));
    // Fires after recording, so the action already finds this phase in `events`. The -1 keeps page
    // triggers from matching.
    Fire(index, static_cast<int>(phase), -1);
}

void RecordingEvents::PagesDone(int index, int done, int total) {
    events.push_back("Pages " + std::to_string(index) + " " + std::to_string(done) + "/" +
                     std::to_string(total));
    Fire(index, -1, done);
}

void RecordingEvents::DocumentFinished(const job::DocumentResult& result) {
    const size_t index = static_cast<size_t>(result.index);
    outcomes.at(index) = OutcomeName(result.outcome);
    results.at(index) = result;
    history[result.index].push_back(OutcomeName(result.outcome));
    events.push_back(std::string("Finished ") + std::to_string(result.index) + " " +
                     OutcomeName(result.outcome));
}

void RecordingEvents::JobFinished(const job::JobSummary& s) {
    summary = s;
    ++jobFinished;
    events.push_back("JobFinished");
}

void RecordingEvents::OnPhase(int index, job::Phase phase, std::function<void()> action) {
    triggers_.push_back({index, static_cast<int>(phase), -1, std::move(action)});
}

void RecordingEvents::OnPages(int index, int done, std::function<void()> action) {
    triggers_.push_back({index, -1, done, std::move(action)});
}

void RecordingEvents::Fire(int index, int phase, int pages) {
    for (Trigger& trigger : triggers_) {
        if (trigger.action && trigger.index == index && trigger.phase == phase &&
            trigger.pages == pages) {
            // The trigger is emptied before its action runs, so it stays spent even if the action
            // leads to the same event again. The explicit nullptr is needed because a moved-from
            // std::function may still hold something.
            auto action = std::move(trigger.action);
            trigger.action = nullptr;
            action();
        }
    }
}

}  // namespace jobtest
