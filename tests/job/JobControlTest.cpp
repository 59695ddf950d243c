/*
 * Checks how one button starts a job or asks it to stop, with lambdas in place of the worker
 * launch and a view that logs its calls as strings, and that a std::thread can be reused for a
 * later worker.
 */
#include "job/JobControl.h"

#include <gtest/gtest.h>

#include <thread>

#include "RecordingView.h"

namespace {

using jobtest::RecordingView;
using Strings = std::vector<std::string>;

TEST(StartStop, StartsAWorkerOrAsksItToStop) {
    RecordingView view({"/a.xps"});
    job::JobFlags flags;
    flags.stopRequested = 1;  // left over: a new job starts without it
    bool started = false;
    EXPECT_EQ(job::OnStartStop(flags, view, [&] { return started = true; }),
              job::StartStopResult::Started);
    EXPECT_TRUE(started);
    EXPECT_EQ(flags.converting.load(), 1);
    EXPECT_EQ(flags.stopRequested.load(), 0);
    EXPECT_EQ(view.calls,
              (Strings{"ButtonIcon 150", "ButtonText Stop Converting", "EnableEditing 0"}));

    view.calls.clear();
    // converting is still 1 from the first press, so the launch callback must not run again; if it
    // does, it fails the test.
    EXPECT_EQ(job::OnStartStop(flags, view, [] { return ADD_FAILURE(), false; }),
              job::StartStopResult::StopRequested);
    EXPECT_EQ(flags.stopRequested.load(), 1);
    EXPECT_EQ(flags.converting.load(), 1);
    EXPECT_TRUE(view.calls.empty()) << "the button keeps its look until the worker ends";
}

TEST(StartStop, AWorkerThatCannotStartReturnsToIdle) {
    RecordingView view({"/a.xps"});
    job::JobFlags flags;
    EXPECT_EQ(job::OnStartStop(flags, view, [] { return false; }),
              job::StartStopResult::StartFailed);
    EXPECT_EQ(flags.converting.load(), 0);
    EXPECT_EQ(flags.stopRequested.load(), 0);
    // Compares just the last four calls, those that restore the idle look; fewer than four would
    // put the iterator out of range.
    EXPECT_EQ(Strings(view.calls.end() - 4, view.calls.end()),
              (Strings{"ButtonIcon 134", "ButtonText Start Converting", "EnableEditing 1",
                       "SelectOnly 0"}));
}

TEST(StartStop, LaunchWorkerJoinsTheEarlierThread) {
    std::thread worker;
    // A plain int is enough: each join orders one thread's increment before the next access.
    int runs = 0;
    ASSERT_TRUE(job::LaunchWorker(worker, [&] { ++runs; }));
    ASSERT_TRUE(job::LaunchWorker(worker, [&] { ++runs; }));  // joins the first
    worker.join();
    EXPECT_EQ(runs, 2);
}

}  // namespace
