#include "ui/main/RunProgress.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using ui::main::RunProgress;
using namespace std::chrono_literals;

// A clock that moves only when the test moves it.
struct StandInClock {
    std::chrono::steady_clock::time_point now{};
    RunProgress::Clock Reader() {
        return [this] { return now; };
    }
};

TEST(RunProgress, RowSaysWhichPageOfHowMany) {
    EXPECT_EQ(RunProgress::RowText(0, 40), "Page 1 of 40");
    EXPECT_EQ(RunProgress::RowText(11, 40), "Page 12 of 40");
    EXPECT_EQ(RunProgress::RowText(40, 40), "Page 40 of 40");  // the last, while it is finished
    EXPECT_EQ(RunProgress::RowText(0, 0), "");                 // not counted yet
}

// Nine documents, their pages counted beforehand; the time left follows the pace of the pages
// written so far, once there are a few of them and a little time has passed.
TEST(RunProgress, StatusLineCountsPagesDocumentsFailuresAndTimeLeft) {
    StandInClock clock;
    RunProgress progress({10, 10, 20, 10, 10, 20, 10, 20, 10}, clock.Reader());
    EXPECT_EQ(progress.StatusText(), "0 of 120 pages \u00b7 0 of 9 documents");
    progress.PagesDone(0, 2, 10);
    clock.now += 1s;
    // Two pages in a second: too few for an estimate.
    EXPECT_EQ(progress.StatusText(), "2 of 120 pages \u00b7 0 of 9 documents");
    progress.DocumentFinished(0, 10, false, false);
    progress.PagesDone(1, 3, 10);
    progress.DocumentFinished(1, 10, true, true);  // failed after its third page
    clock.now += 5s;
    progress.PagesDone(2, 14, 20);
    // 27 pages in 6 s; 113 pages in all now that 7 of the second's will not be written: 86 left
    // at 0.22 s each, about 19 s.
    EXPECT_EQ(progress.StatusText(),
              "27 of 113 pages \u00b7 2 of 9 documents \u00b7 1 failed \u00b7 about 20 s left");
    EXPECT_EQ(progress.Percent(), 23);
    clock.now += 120s;
    progress.PagesDone(2, 20, 20);
    progress.DocumentFinished(2, 20, false, false);
    progress.PagesDone(3, 10, 10);
    progress.DocumentFinished(3, 10, false, false);
    progress.PagesDone(4, 6, 10);
    // 49 pages in 126 s: 64 left at 2.57 s a page, about 164 s.
    EXPECT_EQ(progress.StatusText(),
              "49 of 113 pages \u00b7 4 of 9 documents \u00b7 1 failed \u00b7 about 3 min left");
}

TEST(RunProgress, UnknownCountsGiveNoTotalAndNoEstimate) {
    StandInClock clock;
    RunProgress progress({5, 0}, clock.Reader());
    progress.PagesDone(0, 5, 5);
    clock.now += 10s;
    EXPECT_EQ(progress.StatusText(), "5 pages \u00b7 0 of 2 documents");
    EXPECT_EQ(progress.Percent(), 50);  // documents weigh the same while a count is missing
    progress.PagesDone(1, 0, 5);  // the job counts the second
    EXPECT_EQ(progress.StatusText(), "5 of 10 pages \u00b7 0 of 2 documents \u00b7 about 10 s left");
    EXPECT_EQ(progress.Percent(), 50);
}

TEST(RunProgress, TimeLeftWords) {
    EXPECT_EQ(RunProgress::TimeLeftText(3), "less than 10 s left");
    EXPECT_EQ(RunProgress::TimeLeftText(44), "about 40 s left");
    EXPECT_EQ(RunProgress::TimeLeftText(56), "about 1 min left");
    EXPECT_EQ(RunProgress::TimeLeftText(60), "about 1 min left");
    EXPECT_EQ(RunProgress::TimeLeftText(100), "about 2 min left");
}

}  // namespace
