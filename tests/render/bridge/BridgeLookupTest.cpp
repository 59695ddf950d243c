// The bridge looks for libpagerip.so in the program's own folder before the library path.
// This program sits in a folder of its own beside a stand-in whose NewInstance answers 42.

#include <gtest/gtest.h>

#include "render/bridge/RenderBridge.h"
#include "tests/support/ScratchDir.h"

namespace {

TEST(BridgeLookup, PrefersTheLibraryInTheProgramFolder) {
    testsupport::ScratchDir scratch;
    render::bridge::RenderBridge bridge({}, scratch.Path());
    ASSERT_EQ(bridge.LoadRenderer(), 1) << bridge.LoadErrorDetail();
    EXPECT_EQ(bridge.RenderDocument("/d/a.xps", "a", 72, 72), 42);
}

}  // namespace
