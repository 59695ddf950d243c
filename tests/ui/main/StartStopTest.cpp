/*
 * Drives the start/stop button's logic and the events a job sends back, against a window that only
 * records what it is told. OnStartStop goes by the converting flag: when idle it resets the rows
 * and calls the given launcher, during a job it raises stopRequested. WindowJobEvents turns the
 * job's events into row texts and progress, and its JobFinished clears converting, so the next
 * click starts a job again. Most checks compare recorded calls in order, so reordering the window
 * updates can fail them even if the end state is the same.
 */
#include "ui/main/StartStop.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "job/JobEvents.h"
#include "ui/main/WindowJobEvents.h"

namespace {

using ui::main::JobWindow;
using Strings = std::vector<std::string>;

// Keeps every call the window gets, as text.
class RecordingWindow : public JobWindow {
public:
    // OnStartStop resets this many rows, which is why its expected calls name rows 0 to 2. The
    // WindowJobEvents tests pass their own document count instead.
    int EntryCount() override { return 3; }
    std::string EntryPath(int index) override { return "/doc" + std::to_string(index) + ".xps"; }
    void SetEntryStatus(int index, const std::string& text) override {
        calls.push_back("Status " + std::to_string(index) + " " + text);
    }
    // An empty reason is recorded as "Reason 0 " with the space kept; that is how the tests see a
    // row's old reason being cleared.
    void SetEntryReason(int index, const std::string& reason) override {
        calls.push_back("Reason " + std::to_string(index) + " " + reason);
    }
    void SetEntryOutputs(int index, const Strings& outputs) override {
        std::string call = "Outputs " + std::to_string(index);
        for (const std::string& output : outputs) {
            call += " " + output;
        }
        calls.push_back(call);
    }
    void SetEntryPages(int index, int pages) override {
        calls.push_back("Pages " + std::to_string(index) + " " + std::to_string(pages));
    }
    void SetProgress(int percent) override { progress.push_back(percent); }
    void SetProgressText(const std::string& text) override { texts.push_back(text); }
    void SetSelectedCounter(const std::string& text) override { calls.push_back("Counter " + text); }
    void SetStartButtonText(const std::string& text) override {
        calls.push_back("ButtonText " + text);
    }
    void PostStartButtonIcon(int iconId) override {
        calls.push_back("ButtonIcon " + std::to_string(iconId));
    }
    void EnableEditing(bool enable) override {
        calls.push_back("EnableEditing " + std::to_string(enable ? 1 : 0));
    }
    // Only two counts are kept, so a summary holding nothing but an aborted document reads
    // "Outcome 0 0".
    void ShowJobOutcome(const job::JobSummary& summary) override {
        calls.push_back("Outcome " + std::to_string(summary.succeeded) + " " +
                        std::to_string(summary.failed));
    }

    // Row, button and outcome calls share one list, so their order among each other is checked.
    // Progress and its text have lists of their own, and their order against these calls is not.
    Strings calls;
    std::vector<int> progress;
    Strings texts;
};

TEST(StartStop, StartsAWorkerOrAsksItToStop) {
    RecordingWindow view;
    job::JobFlags flags;
    flags.stopRequested = 1;  // left over: a new job starts without it
    bool started = false;
    // The assignment both notes that the launcher ran and returns true, which reports a worker
    // that started.
    EXPECT_EQ(ui::main::OnStartStop(flags, view, [&] { return started = true; }),
              ui::main::StartStopResult::Started);
    EXPECT_TRUE(started);
    EXPECT_EQ(flags.converting.load(), 1);
    EXPECT_EQ(flags.stopRequested.load(), 0);
    // Every entry waits, whatever an earlier run left on it, before the worker starts.
    EXPECT_EQ(view.calls,
              (Strings{"ButtonIcon 150", "ButtonText Stop Converting", "EnableEditing 0",
                       "Reason 0 ", "Status 0 Waiting", "Reason 1 ", "Status 1 Waiting",
                       "Reason 2 ", "Status 2 Waiting"}));

    view.calls.clear();
    // The launcher fails the test if it is called at all: a click during a job must not start a
    // second worker.
    EXPECT_EQ(ui::main::OnStartStop(flags, view, [] { return ADD_FAILURE(), false; }),
              ui::main::StartStopResult::StopRequested);
    EXPECT_EQ(flags.stopRequested.load(), 1);
    // Asking for a stop does not end the job, so converting stays set until JobFinished clears it.
    EXPECT_EQ(flags.converting.load(), 1);
    EXPECT_TRUE(view.calls.empty()) << "the button keeps its look until the worker ends";
}

TEST(StartStop, AWorkerThatCannotStartReturnsToIdle) {
    RecordingWindow view;
    job::JobFlags flags;
    EXPECT_EQ(ui::main::OnStartStop(flags, view, [] { return false; }),
              ui::main::StartStopResult::StartFailed);
    // Were converting left at 1, the next click would count as a stop request to a worker that
    // does not exist.
    EXPECT_EQ(flags.converting.load(), 0);
    EXPECT_EQ(flags.stopRequested.load(), 0);
    // The rows are not reset after the failure: they still say Waiting when the button and editing
    // return to idle.
    EXPECT_EQ(Strings(view.calls.end() - 4, view.calls.end()),
              (Strings{"Status 2 Waiting", "ButtonIcon 134", "ButtonText Start Converting",
                       "EnableEditing 1"}));
}

TEST(StartStop, LaunchWorkerJoinsTheEarlierThread) {
    std::thread worker;
    int runs = 0;
    // Assigning to a std::thread that is still joinable ends the program, so the earlier thread
    // has to be joined first. That join also keeps the two increments of the plain int from
    // overlapping.
    ASSERT_TRUE(ui::main::LaunchWorker(worker, [&] { ++runs; }));
    ASSERT_TRUE(ui::main::LaunchWorker(worker, [&] { ++runs; }));  // joins the first
    worker.join();
    EXPECT_EQ(runs, 2);
}

TEST(WindowJobEvents, EventsBecomeTheWindowsWordsAndProgressFollowsPages) {
    RecordingWindow view;
    job::JobFlags flags;
    // Set by hand because no OnStartStop runs here; the last check needs it to see JobFinished
    // clear the flag.
    flags.converting = 1;
    ui::main::WindowJobEvents events(view, flags, 2);
    events.DocumentStarted(0);
    events.PhaseChanged(0, job::Phase::Rendering);
    // The row names the page being worked on, one more than the pages done: 0 of 4 gives "Page 1
    // of 4".
    events.PagesDone(0, 0, 4);
    events.PhaseChanged(0, job::Phase::Converting);
    events.PagesDone(0, 1, 4);
    events.PagesDone(0, 2, 4);
    job::DocumentResult ok;
    ok.index = 0;
    ok.outcome = job::Outcome::Succeeded;
    ok.outputs = {"/out/a_001.png", "/out/a_002.png"};
    events.DocumentFinished(ok);
    events.DocumentStarted(1);
    job::DocumentResult failed;
    failed.index = 1;
    failed.outcome = job::Outcome::Failed;
    failed.reason = "cannot write /out/x.png: No space left on device";
    // No outputs are set here, so the expected calls hold no "Outputs 1" entry.
    events.DocumentFinished(failed);
    events.JobFinished({1, 1, 0, 0, false, {}});

    // The selection is left alone; a row whose pages are under way counts them; the files a
    // document wrote are handed on for the list to show.
    EXPECT_EQ(view.calls,
              (Strings{"Reason 0 ", "Status 0 Converting.", "Status 0 Converting..",
                       "Status 0 Page 1 of 4", "Status 0 Converting...", "Status 0 Page 2 of 4",
                       "Status 0 Page 3 of 4", "Status 0 Succeed", "Reason 0 ",
                       "Outputs 0 /out/a_001.png /out/a_002.png", "Reason 1 ",
                       "Status 1 Converting.", "Status 1 Failed",
                       "Reason 1 cannot write /out/x.png: No space left on device",
                       "ButtonIcon 134", "ButtonText Start Converting", "EnableEditing 1",
                       "Outcome 1 1"}));
    // The second document's pages are not known until it fails with none written.
    EXPECT_EQ(view.texts, (Strings{"0 pages \u00b7 0 of 2 documents",
                                   "1 page \u00b7 0 of 2 documents",
                                   "2 pages \u00b7 0 of 2 documents",
                                   "4 pages \u00b7 1 of 2 documents",
                                   "4 of 4 pages \u00b7 2 of 2 documents \u00b7 1 failed"}));
    // While the second document's count is unknown, each document weighs half: 1 of 4 pages is
    // 12.5 percent, shown as 12, and 2 of 4 is 25. Finishing the first gives 50, although its last
    // page report said 2.
    EXPECT_EQ(view.progress, (std::vector<int>{0, 12, 25, 50, 100}));
    EXPECT_EQ(flags.converting.load(), 0);
}

// A stop after the first document: the documents the job never reached say so, and the
// first, which finished, keeps its outcome.
TEST(WindowJobEvents, DocumentsAStoppedJobNeverReachedSaySo) {
    RecordingWindow view;
    job::JobFlags flags;
    flags.converting = 1;
    ui::main::WindowJobEvents events(view, flags, 3);
    events.DocumentStarted(0);
    job::DocumentResult aborted;
    aborted.index = 0;
    aborted.outcome = job::Outcome::Aborted;
    // A page count in the result reaches the window as a Pages call; the other tests leave it
    // unset and expect none.
    aborted.pages = 7;
    events.DocumentFinished(aborted);
    EXPECT_EQ(view.calls[view.calls.size() - 2], "Pages 0 7");
    // Emptied so that the list begins with what JobFinished does: the unreached rows come first,
    // and row 0 is not among them.
    view.calls.clear();
    job::JobSummary summary;
    summary.aborted = 1;
    summary.stopped = true;
    events.JobFinished(summary);
    EXPECT_EQ(Strings(view.calls.begin(), view.calls.begin() + 2),
              (Strings{"Status 1 Not reached", "Status 2 Not reached"}));
    EXPECT_EQ(view.calls.back(), "Outcome 0 0");
}

TEST(WindowJobEvents, ADocumentWithWarningsSaysSoAndItsTooltipListsThem) {
    RecordingWindow view;
    job::JobFlags flags;
    ui::main::WindowJobEvents events(view, flags, 1);
    job::DocumentResult warned;
    warned.index = 0;
    warned.outcome = job::Outcome::Succeeded;
    // The warnings are joined in order, one per line, and change the status text as well as the
    // reason.
    warned.warnings = {"page 1: an image could not be drawn", "page 4: a font was replaced"};
    events.DocumentFinished(warned);
    EXPECT_EQ(view.calls, (Strings{"Status 0 Succeed with warnings",
                                   "Reason 0 page 1: an image could not be drawn\n"
                                   "page 4: a font was replaced"}));
    // Failed with --strict's kind of reason: the reason alone.
    view.calls.clear();
    // Both warnings stay in the result, so this shows that a failed row drops them: the one about
    // page 4 must not appear.
    warned.outcome = job::Outcome::Failed;
    warned.reason = warned.warnings.front();
    events.DocumentFinished(warned);
    EXPECT_EQ(view.calls, (Strings{"Status 0 Failed", "Reason 0 page 1: an image could not be drawn"}));
}

TEST(WindowJobEvents, KeptFilesAreNamedInTheTooltipOfADocumentThatSucceeded) {
    RecordingWindow view;
    job::JobFlags flags;
    ui::main::WindowJobEvents events(view, flags, 1);
    job::DocumentResult result;
    result.index = 0;
    result.outcome = job::Outcome::Succeeded;
    // A numbered name puts its own line ahead of the kept files, yet the status stays a plain
    // "Succeed", unlike with warnings.
    result.numberedName = "Report (2)";
    // The paths are cut to their file names and listed after their count, here 2.
    result.kept = {"/out/Report (2)_001.png", "/out/Report (2)_003.png"};
    events.DocumentFinished(result);
    EXPECT_EQ(view.calls,
              (Strings{"Status 0 Succeed",
                       "Reason 0 written as \"Report (2)\": another document of this run has the "
                       "same name\n2 existing files kept: Report (2)_001.png Report (2)_003.png"}));
}

}  // namespace
