/*
 * Runs a table of screen areas through one placement function with a fixed dialog size and
 * compares the top left corner it returns.
 */
#include <gtest/gtest.h>

#include "platform/sdl/DialogPlacement.h"

namespace {

// The setup dialog's 145 x 254 units at 1.5 and 1.625 pixels a unit.
constexpr int kDialogWidth = 218;
// Both sizes are rounded up: 145 * 1.5 = 217.5 and 254 * 1.625 = 412.75.
constexpr int kDialogHeight = 413;

struct PlacementCase {
    const char* what;
    platform::ScreenArea area;
    int expectedX;
    int expectedY;
};

}  // namespace

TEST(DialogPlacement, CentresTheDialogInTheScreenArea) {
    // Expected x is the area's left edge plus half the leftover width, as in 1920 + (1280 - 218) /
    // 2 = 2451. A leftover of 1063 halves to 531, and a negative one counts as zero.
    const PlacementCase cases[] = {
        {"single screen", {0, 0, 1280, 1024}, 531, 305},
        {"second screen to the right", {1920, 0, 1280, 1024}, 2451, 305},
        {"screen above the primary one", {0, -1024, 1280, 1024}, 531, -719},
        {"work area below a 30 pixel panel", {0, 30, 1280, 994}, 531, 320},
        {"odd leftover rounds towards the top left", {0, 0, 1281, 1024}, 531, 305},
        {"area smaller than the dialog", {100, 50, 200, 300}, 100, 50},
    };
    for (const PlacementCase& test : cases) {
        const platform::WindowPosition position = platform::centredIn(test.area, kDialogWidth, kDialogHeight);
        EXPECT_EQ(position.x, test.expectedX) << test.what;
        EXPECT_EQ(position.y, test.expectedY) << test.what;
    }
}
