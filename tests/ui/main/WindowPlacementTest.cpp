/*
 * Checks how a saved window place becomes the rectangle the window opens with, and that a place
 * survives being written to a profile and read back. The first test hands StartRect plain values
 * for the saved place, the minimum size and the screens, so it needs no window or real display.
 * The second uses a real profile file in a temporary folder.
 */
#include "ui/main/WindowPlacement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "settings/ProfileStore.h"

namespace {

using settings::WindowPlace;
using ui::main::StartRect;

constexpr QSize kMinimum{704, 421};
const QRect kScreen{0, 0, 1280, 800};
const QRect kSmallScreen{0, 0, 800, 500};
// Starts at x = 1280, where kScreen ends, so a place at x = 1400 lies on this screen alone.
const QRect kRightScreen{1280, 0, 1920, 1080};

// Builds a place marked as known; an empty WindowPlace stands for a first start.
WindowPlace Left(int x, int y, int width, int height, bool maximized = false) {
    return WindowPlace{true, x, y, width, height, maximized};
}

TEST(WindowPlacement, StartRects) {
    struct Case {
        const char* what;
        WindowPlace saved;
        QList<QRect> screens;
        QRect expected;
    };
    // Centring halves the spare room: (1280 - 960) / 2 = 160 and (800 - 600) / 2 = 100. Pulling
    // back keeps the size and moves the corner: 1280 - 800 = 480 and 800 - 500 = 300. Where screen
    // and minimum conflict, the minimum wins.
    const Case cases[] = {
        {"first start: 960 x 600 centred", {}, {kScreen}, QRect(160, 100, 960, 600)},
        {"first start on a small screen: held to the screen", {}, {kSmallScreen},
         QRect(0, 0, 800, 500)},
        {"first start on a tiny screen: not below the minimum", {}, {QRect(0, 0, 640, 400)},
         QRect(0, 0, 704, 421)},
        {"left where it was", Left(10, 20, 1000, 700), {kScreen}, QRect(10, 20, 1000, 700)},
        {"on the second screen", Left(1400, 50, 800, 600), {kScreen, kRightScreen},
         QRect(1400, 50, 800, 600)},
        {"its screen is gone: centred on the first start size", Left(1400, 50, 800, 600),
         {kScreen}, QRect(160, 100, 960, 600)},
        {"smaller than the minimum: the minimum", Left(0, 0, 300, 200), {kScreen},
         QRect(0, 0, 704, 421)},
        {"larger than its screen: the screen", Left(0, 0, 3000, 2000), {kScreen},
         QRect(0, 0, 1280, 800)},
        {"sticking out at the right and below: pulled back", Left(1000, 600, 800, 500), {kScreen},
         QRect(480, 300, 800, 500)},
        {"no screen known", {}, {}, QRect(0, 0, 960, 600)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StartRect(c.saved, kMinimum, c.screens), c.expected) << c.what;
    }
}

TEST(WindowPlacement, PlaceIsReadBackFromTheProfile) {
    // The process id keeps test processes running at the same time out of each other's profile.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("placement-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const settings::ProfileStore store((folder / "Profile.ini").string());
    EXPECT_FALSE(settings::ReadWindowPlace(store).known);  // first start
    // The negative x must come back unchanged, as a screen left of the main one has such
    // coordinates.
    ASSERT_TRUE(settings::WriteWindowPlace(store, Left(-1280, 30, 1100, 650, true)));
    const WindowPlace read = settings::ReadWindowPlace(store);
    EXPECT_TRUE(read.known);
    EXPECT_EQ(QRect(read.x, read.y, read.width, read.height), QRect(-1280, 30, 1100, 650));
    EXPECT_TRUE(read.maximized);
    // A size that is no size is not a place.
    ASSERT_TRUE(store.WriteString("Set", "WindowWidth", "0"));
    // Only the width was overwritten, so one bad value is enough to make the whole place unknown.
    EXPECT_FALSE(settings::ReadWindowPlace(store).known);
    std::filesystem::remove_all(folder);
}

}  // namespace
