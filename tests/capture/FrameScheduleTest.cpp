/*
 * Checks how a time range and a frame rate become frame times, and which earlier frames are drawn
 * before a range starts. The parameterized suite pins the frame times themselves. The later tests
 * build on them, moving from the frame before the range to samples of earlier windows and then to
 * the full warm-up list. Expected times are worked out by hand for small ranges, so a change in
 * rounding shows up as a shifted millisecond.
 */
#include <gtest/gtest.h>

#include <vector>

#include "capture/FrameSchedule.h"

namespace {

struct RangeCase {
    uint32_t from;
    uint32_t to;
    int fps;
    uint32_t frames;
    // May be shorter than the frame count: these are the leading times, and lastTime covers the
    // far end.
    std::vector<uint32_t> firstTimes;
    uint32_t lastTime;
};

class FrameScheduleRanges : public testing::TestWithParam<RangeCase> {};

TEST_P(FrameScheduleRanges, ShowFromPlusIndexTimesTheFramePeriodInWholeMilliseconds) {
    const RangeCase& c = GetParam();
    const FrameSchedule schedule(c.from, c.to, c.fps);
    ASSERT_EQ(schedule.frameCount(), c.frames);
    for (size_t i = 0; i < c.firstTimes.size(); ++i) {
        EXPECT_EQ(schedule.timeOf(static_cast<uint32_t>(i)), c.firstTimes[i]) << "frame " << i;
    }
    EXPECT_EQ(schedule.timeOf(c.frames - 1), c.lastTime);
    EXPECT_LT(schedule.timeOf(c.frames - 1), c.to);
    // One index past the end must already reach the exclusive end. At 60 fps frame 1 falls at 16
    // ms, so a range ending at 16 has one frame and a range ending at 17 has two.
    EXPECT_GE(schedule.timeOf(c.frames), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    FrameScheduleTest, FrameScheduleRanges,
    testing::Values(
        // The whole demo at 60 fps: 16.67 ms a frame, read as a millisecond clock reads it.
        RangeCase{0, 196000, 60, 11760, {0, 16, 33, 50, 66}, 195983},
        RangeCase{101000, 101300, 60, 18, {101000, 101016, 101033}, 101283},
        RangeCase{1000, 2000, 25, 25, {1000, 1040, 1080}, 1960}, RangeCase{0, 16, 60, 1, {0}, 0},
        RangeCase{0, 17, 60, 2, {0, 16}, 16}, RangeCase{195999, 196000, 240, 1, {195999}, 195999},
        RangeCase{0, 196000, 240, 47040, {0, 4, 8, 12, 16}, 195995},
        RangeCase{0, 196000, 1, 196, {0, 1000}, 195000}));

const std::vector<TimeWindow> kWindows = {
    {0, 28000}, {28000, 57000}, {57000, 85000}, {85000, 101000}, {101300, 129500}};

constexpr uint32_t kPeriod = 10000;

TEST(FrameScheduleTest, EarlierWindowsAreSampledOnTheFullCapturesFramesEndingWithTheirLast) {
    const FrameSchedule schedule(60000, 61000, 60);
    ASSERT_TRUE(schedule.hasFrameBefore());
    EXPECT_EQ(schedule.frameBefore(), 59983u);
    // Sampling begins at the first frame inside a window, steps by the period and adds the
    // window's last frame: 16, 10016, 20016, then 27983. The third window is cut off at 59983, the
    // frame before the range.
    EXPECT_EQ(schedule.samplesOfWindows(kWindows, kPeriod),
              (std::vector<uint32_t>{16, 10016, 20016, 27983, 28016, 38016, 48016, 56983, 57016, 59983}));
}

TEST(FrameScheduleTest, AFrameOnAWindowsEdgeIsNotInsideIt) {
    // At 4 fps 28000 is a frame, but on the boundary: palikka has no frame before 28250.
    const FrameSchedule schedule(28250, 29000, 4);
    EXPECT_EQ(schedule.frameBefore(), 28000u);
    EXPECT_EQ(schedule.samplesOfWindows(kWindows, kPeriod),
              (std::vector<uint32_t>{250, 10250, 20250, 27750, 28000}));
    // A window no frame falls into gives nothing.
    const FrameSchedule gap(102000, 103000, 1);
    uint32_t time = 0;
    // At 1 fps the neighbouring frames are 101000, which is the window's edge, and 102000, which
    // is past its end.
    EXPECT_FALSE(gap.lastFrameOf({101000, 101300}, time));
    EXPECT_TRUE(gap.lastFrameOf({85000, 101000}, time));
    EXPECT_EQ(time, 100000u);
}

TEST(FrameScheduleTest, ARangeFromTheStartHasNothingBeforeIt) {
    const FrameSchedule schedule(0, 1000, 60);
    EXPECT_FALSE(schedule.hasFrameBefore());
    EXPECT_TRUE(schedule.samplesOfWindows(kWindows, kPeriod).empty());
}

TEST(FrameScheduleTest, WarmUpDrawsEveryFrameFromTheGivenWindowOnAndSamplesOfEarlierOnes) {
    const FrameSchedule schedule(58000, 59000, 2);
    const std::vector<uint32_t> ideaSamples = {500, 10500, 20500, 27500};
    // From palikka on: every half second up to the range.
    std::vector<uint32_t> fromPalikka = ideaSamples;
    // Starts on the edge frame 28000 itself, because here frames are drawn in full and not
    // sampled.
    for (uint32_t t = 28000; t < 58000; t += 500) {
        fromPalikka.push_back(t);
    }
    EXPECT_EQ(schedule.warmUpTimes(kWindows, 1, kPeriod), fromPalikka);
    // From boxworld on: palikka's samples, the boundary frame and boxworld's first.
    std::vector<uint32_t> fromBoxworld = ideaSamples;
    fromBoxworld.insert(fromBoxworld.end(), {28500, 38500, 48500, 56500, 57000, 57500});
    EXPECT_EQ(schedule.warmUpTimes(kWindows, 2, kPeriod), fromBoxworld);
}

}  // namespace
