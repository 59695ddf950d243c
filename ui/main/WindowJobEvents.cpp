#include "ui/main/WindowJobEvents.h"

#include <algorithm>
#include <string>

#include "common/ProductWords.h"
#include "job/OutcomeText.h"
#include "ui/main/StartStop.h"

namespace ui::main {

namespace status = common::words::status;

namespace {

std::vector<int> PagesFor(int documentCount, std::vector<int> known) {
    known.resize(static_cast<size_t>(std::max(documentCount, 0)), 0);
    return known;
}

}  // namespace

WindowJobEvents::WindowJobEvents(JobWindow& window, job::JobFlags& flags, int documentCount,
                                 std::vector<int> knownPages, RunProgress::Clock clock)
    : window_(window), flags_(flags), finished_(static_cast<size_t>(std::max(documentCount, 0)), false),
      progress_(PagesFor(documentCount, std::move(knownPages)), std::move(clock)) {}

void WindowJobEvents::DocumentStarted(int index) {
    window_.SetEntryReason(index, {});
    window_.SetEntryStatus(index, status::kBegun);
    ShowProgress();
}

void WindowJobEvents::PhaseChanged(int index, job::Phase phase) {
    switch (phase) {
        case job::Phase::Begun:
            window_.SetEntryStatus(index, status::kBegun);
            break;
        case job::Phase::Rendering:
            window_.SetEntryStatus(index, status::kRendering);
            break;
        case job::Phase::Converting:
            window_.SetEntryStatus(index, status::kConverting);
            break;
    }
}

void WindowJobEvents::PagesDone(int index, int done, int total) {
    if (index < 0 || static_cast<size_t>(index) >= finished_.size() || total <= 0) {
        return;
    }
    progress_.PagesDone(index, done, total);
    // A document written as one file (PDF, a multi-page TIFF) says the same of its pages.
    window_.SetEntryStatus(index, RunProgress::RowText(done, total));
    ShowProgress();
}

void WindowJobEvents::DocumentFinished(const job::DocumentResult& result) {
    window_.SetEntryStatus(result.index, job::ResultStatusText(result));
    if (result.pages > 0) {
        window_.SetEntryPages(result.index, result.pages);
    }
    // A failure tells its reason; a document written under a numbered name says why, one that
    // kept existing files names them; a document drawn with warnings lists them, one a line.
    std::string reason = result.reason;
    if (reason.empty() && !result.numberedName.empty()) {
        reason = "written as \"" + result.numberedName + "\": " +
                 (result.numberedBecause.empty()
                      ? std::string("another document of this run has the same name")
                      : result.numberedBecause);
    }
    // Files that were there and were kept, as the existing-files policy asks, by name.
    if (!result.kept.empty()) {
        std::string kept =
            std::to_string(result.kept.size()) +
            (result.kept.size() == 1 ? " existing file kept:" : " existing files kept:");
        for (const std::string& path : result.kept) {
            kept += " " + path.substr(path.rfind('/') + 1);
        }
        reason += (reason.empty() ? "" : "\n") + kept;
    }
    if (result.outcome == job::Outcome::Succeeded) {
        for (const std::string& warning : result.warnings) {
            reason += (reason.empty() ? "" : "\n") + warning;
        }
    }
    window_.SetEntryReason(result.index, reason);
    // A document that failed or was stopped leaves no files of its own behind.
    if (!result.outputs.empty()) {
        window_.SetEntryOutputs(result.index, result.outputs);
    }
    if (result.index >= 0 && static_cast<size_t>(result.index) < finished_.size()) {
        finished_[static_cast<size_t>(result.index)] = true;
        const bool endedEarly = result.outcome == job::Outcome::Failed ||
                                result.outcome == job::Outcome::Aborted;
        progress_.DocumentFinished(result.index, result.pages, endedEarly,
                                   result.outcome == job::Outcome::Failed);
    }
    ShowProgress();
}

void WindowJobEvents::JobFinished(const job::JobSummary& summary) {
    // A stopped job, or one that could not go on, leaves the documents it never reached: they
    // say so rather than keep "Waiting".
    for (std::size_t index = 0; index < finished_.size(); ++index) {
        if (!finished_[index]) {
            window_.SetEntryStatus(static_cast<int>(index), status::kNotReached);
        }
    }
    // After the way back to idle, which selects the first entry: the outcome may scroll a
    // failure further down into view.
    ReturnToIdle(flags_, window_);
    window_.ShowJobOutcome(summary);
}

void WindowJobEvents::ShowProgress() {
    if (finished_.empty()) {
        return;
    }
    const int percent = progress_.Percent();
    if (percent != percent_) {
        percent_ = percent;
        window_.SetProgress(percent);
    }
    if (std::string text = progress_.StatusText(); text != text_) {
        text_ = std::move(text);
        window_.SetProgressText(text_);
    }
}

}  // namespace ui::main
