#include <gtest/gtest.h>

#include "capture/FrameLayout.h"

namespace {

struct LayoutCase {
    int frameWidth;
    int frameHeight;
    int pictureWidth;
    int pictureHeight;
    int left;
    int top;
};

class FrameLayouts : public testing::TestWithParam<LayoutCase> {};

TEST_P(FrameLayouts, PutTheFourByThreePictureInTheMiddle) {
    const LayoutCase& c = GetParam();
    const FrameLayout layout(c.frameWidth, c.frameHeight);
    EXPECT_EQ(layout.pictureWidth(), c.pictureWidth);
    EXPECT_EQ(layout.pictureHeight(), c.pictureHeight);
    EXPECT_EQ(layout.pictureLeft(), c.left);
    EXPECT_EQ(layout.pictureTop(), c.top);
    EXPECT_EQ(layout.hasBars(), c.pictureWidth != c.frameWidth || c.pictureHeight != c.frameHeight);
}

// 4:3 at the frame's height is height * 4 / 3 wide; the bars share what is left, the odd
// pixel going to the right (or the bottom).
INSTANTIATE_TEST_SUITE_P(
    FrameLayoutTest, FrameLayouts,
    testing::Values(LayoutCase{640, 480, 640, 480, 0, 0},  // 4:3 already: no bars
                    LayoutCase{1024, 768, 1024, 768, 0, 0},
                    LayoutCase{1920, 1080, 1440, 1080, 240, 0},  // 1080p
                    LayoutCase{3840, 2160, 2880, 2160, 480, 0},  // 2160p
                    LayoutCase{1280, 720, 960, 720, 160, 0},
                    LayoutCase{1366, 768, 1024, 768, 171, 0},    // 342 pixels of bars: 171 each side
                    LayoutCase{1921, 1080, 1440, 1080, 240, 0},  // 481: 240 left, 241 right
                    LayoutCase{100, 50, 67, 50, 16, 0},          // 66.67 wide rounds to 67
                    LayoutCase{480, 640, 480, 360, 0, 140},      // taller than 4:3: full width
                    LayoutCase{1000, 1000, 1000, 750, 0, 125}, LayoutCase{16, 16, 16, 12, 0, 2}));

}  // namespace
