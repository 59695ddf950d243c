/*
 * Checks, on a hand-driven clock, when a start must be dropped as too soon and when a new run
 * would overwrite what the last one wrote. Each test reports a run through RunStarted and then
 * RunEnded, whose flag says whether files were written, and reads the answers from TooSoon and
 * WouldReplace.
 */
#include "ui/main/RestartGuard.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using ui::main::RestartGuard;
using ui::main::RunTarget;
using namespace std::chrono_literals;

// A clock that moves only when the test moves it.
struct StandInClock {
    std::chrono::steady_clock::time_point now{};
    RestartGuard::Clock Reader() {
        // The reader holds a pointer to this clock, so the clock must outlive the guard and must
        // not be moved.
        return [this] { return now; };
    }
};

RunTarget Target(int type, const std::string& folder, std::vector<std::string> documents) {
    return RunTarget{settings::OutputChoice{type, 1, folder}, "", 0, std::move(documents)};
}

TEST(RestartGuard, StartIsDroppedUntilTheOutcomeAndForAMomentAfter) {
    StandInClock clock;
    RestartGuard guard(1000ms, clock.Reader());
    EXPECT_FALSE(guard.TooSoon());  // no run yet
    guard.RunStarted(Target(3, "/out/", {"/a.xps"}));
    // The run has cleared its flags but the window has not heard its outcome yet.
    clock.now += 60s;
    // 60 s is far beyond the 1000 ms pause: the pause counts from RunEnded, not from the start.
    EXPECT_TRUE(guard.TooSoon());
    guard.RunEnded(true);
    EXPECT_TRUE(guard.TooSoon());
    clock.now += 999ms;
    EXPECT_TRUE(guard.TooSoon());
    // At exactly 1000 ms after the end a start is accepted again; 999 ms is still too soon.
    clock.now += 1ms;
    EXPECT_FALSE(guard.TooSoon());
}

TEST(RestartGuard, AsksOnlyWhenTheRunWouldReplaceTheLastRunsFiles) {
    StandInClock clock;
    RestartGuard guard(0ms, clock.Reader());
    const RunTarget last = Target(3, "/out/", {"/a.xps", "/b.xps"});
    EXPECT_FALSE(guard.WouldReplace(last, settings::IfExists::Replace));  // nothing written yet
    guard.RunStarted(last);
    guard.RunEnded(true);
    struct Case {
        const char* what;
        RunTarget next;
        settings::IfExists policy;
        bool asks;
    };
    RunTarget otherTemplate = last;
    otherTemplate.nameTemplate = "{name}-{page}";
    RunTarget besideDocuments = last;
    besideDocuments.choice.mode = 0;
    // One shared document is enough: /b.xps is in both lists, so {/c, /b} asks while {/c} alone
    // does not. The same guard answers every case, so asking must leave the remembered run as it
    // was.
    const Case cases[] = {
        {"the same run again", last, settings::IfExists::Replace, true},
        {"one document of it", Target(3, "/out/", {"/c.xps", "/b.xps"}),
         settings::IfExists::Replace, true},
        {"existing files kept", last, settings::IfExists::Keep, false},
        {"existing files renamed", last, settings::IfExists::Rename, false},
        {"another format", Target(4, "/out/", {"/a.xps"}), settings::IfExists::Replace, false},
        {"another folder", Target(3, "/other/", {"/a.xps"}), settings::IfExists::Replace, false},
        {"other documents", Target(3, "/out/", {"/c.xps"}), settings::IfExists::Replace, false},
        {"other names", otherTemplate, settings::IfExists::Replace, false},
        {"beside the documents instead", besideDocuments, settings::IfExists::Replace, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(guard.WouldReplace(c.next, c.policy), c.asks) << c.what;
    }
    // A run that wrote nothing leaves nothing to replace.
    guard.RunStarted(last);
    guard.RunEnded(false);
    EXPECT_FALSE(guard.WouldReplace(last, settings::IfExists::Replace));
}

}  // namespace
