#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "capture/SegmentPlan.h"

namespace {

using Window = SegmentPlan::CostWindow;

// Two effects: a cheap one and one four times dearer, as idea and palikka are.
const std::vector<Window> kWindows = {{0, 28000, 25.0}, {28000, 57000, 100.0}};

TEST(SegmentPlanTest, RunsStartOnFramesAWholeMillisecondFromTheStart) {
    // fps / gcd(fps, 1000): frame n * 1000 / fps is whole every that many frames.
    for (const auto& [fps, step] : std::vector<std::pair<int, uint32_t>>{
             {60, 3}, {30, 3}, {24, 3}, {25, 1}, {50, 1}, {1, 1}, {7, 7}, {240, 6}}) {
        EXPECT_EQ(SegmentPlan::cutStep(fps), step) << fps;
    }
}

struct PlanCase {
    uint32_t from;
    uint32_t frames;
    int fps;
    int jobs;
    int cores;
    size_t expectedSegments;  // 1: one; 0: from 2 up to jobs
};

class SegmentPlans : public testing::TestWithParam<PlanCase> {};

TEST_P(SegmentPlans, CoverEveryFrameOnceInOrder) {
    const PlanCase& c = GetParam();
    const std::vector<SegmentPlan::Segment> segments =
        SegmentPlan::plan(c.from, c.frames, c.fps, c.jobs, c.cores, kWindows);
    ASSERT_FALSE(segments.empty());
    if (c.expectedSegments > 0) {
        EXPECT_EQ(segments.size(), c.expectedSegments);
    } else {
        EXPECT_GE(segments.size(), 2u);
    }
    EXPECT_LE(segments.size(), static_cast<size_t>(c.jobs));
    uint32_t next = 0;
    for (const SegmentPlan::Segment& segment : segments) {
        EXPECT_EQ(segment.firstFrame, next);
        EXPECT_EQ(segment.firstFrame % SegmentPlan::cutStep(c.fps), 0u);
        EXPECT_GT(segment.frameCount, 0u);
        next += segment.frameCount;
    }
    EXPECT_EQ(next, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    SegmentPlanTest, SegmentPlans,
    testing::Values(PlanCase{0, 3420, 60, 4, 15, 0},  // both effects at 60 fps
                    PlanCase{0, 3420, 60, 15, 15, 0},
                    // Two cores: one process already keeps both busy, two would add a warm-up.
                    PlanCase{0, 3420, 60, 2, 2, 1},
                    PlanCase{28000, 1740, 60, 8, 15, 0},  // starts at an effect
                    PlanCase{1001, 600, 60, 8, 15, 1},    // off the grid: one process
                    PlanCase{0, 2, 60, 8, 15, 1},         // nowhere to cut
                    PlanCase{0, 3420, 60, 1, 15, 1}));

// Palikka's frames cost four times idea's: a run of palikka is shorter than a run of idea.
TEST(SegmentPlanTest, DearerFramesMakeShorterRuns) {
    const std::vector<SegmentPlan::Segment> segments = SegmentPlan::plan(0, 3420, 60, 2, 15, kWindows);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_GT(segments[0].frameCount, segments[1].frameCount);
    // The idea run reaches into palikka: 28 s of idea cost 28 * 60 * 45 against 29 s of
    // palikka's 29 * 60 * 120 (each with 20 for writing the frame).
    EXPECT_GT(segments[0].frameCount, 28u * 60u);
}

// The demo's timeline with the measured costs: a warm-up frame is drawn unseen, not
// rasterized, and costs a small share of a frame that is written.
std::vector<Window> demoWindows() {
    std::vector<Window> windows;
    for (const auto& [name, start, end] :
         std::vector<std::tuple<const char*, uint32_t, uint32_t>>{{"idea", 0, 28000},
                                                                  {"palikka", 28000, 57000},
                                                                  {"boxworld", 57000, 85000},
                                                                  {"system", 85000, 101000},
                                                                  {"wormhole", 101300, 129500},
                                                                  {"paths", 129500, 154000},
                                                                  {"death", 154000, 172000},
                                                                  {"life", 172000, 196000}}) {
        windows.push_back({start, end, SegmentPlan::frameCostOf(name), SegmentPlan::warmUpShareOf(name)});
    }
    return windows;
}

constexpr uint32_t kWholeDemoFrames = 196 * 60;

// With warm-ups this cheap every core gets a worker of its own, and the runs are balanced:
// none dearer than a tenth above an equal share of the whole work, warm-ups included.
TEST(SegmentPlanTest, CheapWarmUpsGiveEveryCoreABalancedRun) {
    const std::vector<Window> windows = demoWindows();
    for (const int cores : {4, 8, 15}) {
        SCOPED_TRACE(cores);
        const std::vector<SegmentPlan::Segment> segments =
            SegmentPlan::plan(0, kWholeDemoFrames, 60, cores, cores, windows);
        ASSERT_EQ(segments.size(), static_cast<size_t>(cores));
        double work = 0.0;
        double slowest = 0.0;
        for (const SegmentPlan::Segment& segment : segments) {
            work += segment.cost;
            slowest = std::max(slowest, segment.cost);
        }
        EXPECT_LE(slowest, work / cores * 1.1);
    }
}

// A run that starts deep inside an effect pays for its frames since the effect's start, at
// the unseen share: a cheaper share makes the same run's warm-up cheaper in proportion.
TEST(SegmentPlanTest, AWarmUpCostsTheUnseenShareOfTheEffectsEarlierFrames) {
    std::vector<Window> dear = {{0, 10000, 100.0, 1.0}, {10000, 40000, 100.0, 1.0}};
    std::vector<Window> cheap = {{0, 10000, 100.0, 0.1}, {10000, 40000, 100.0, 0.1}};
    // From 30 s: the 1200 frames since 10 s, the samples of the first effect and a start.
    const std::vector<SegmentPlan::Segment> fromDear = SegmentPlan::plan(30000, 60, 60, 1, 1, dear);
    const std::vector<SegmentPlan::Segment> fromCheap = SegmentPlan::plan(30000, 60, 60, 1, 1, cheap);
    ASSERT_EQ(fromDear.size(), 1u);
    ASSERT_EQ(fromCheap.size(), 1u);
    const double dearFrames = fromDear[0].warmUpCost - fromCheap[0].warmUpCost;
    // 0.9 of (1200 frames + 12 samples) at 100 each.
    EXPECT_NEAR(dearFrames, 0.9 * (1200 + 12) * 100.0, 1.0);
}

// On two cores one process already keeps both busy: the whole demo stays one run, so that
// sharing it is never slower than --jobs 1 there.
TEST(SegmentPlanTest, TwoCoresRecordTheWholeDemoInOneRun) {
    EXPECT_EQ(SegmentPlan::plan(0, kWholeDemoFrames, 60, 2, 2, demoWindows()).size(), 1u);
    EXPECT_EQ(SegmentPlan::plan(0, kWholeDemoFrames, 60, 1, 1, demoWindows()).size(), 1u);
}

// Where the planner is not asked (one or two cores, with --jobs or without), it would not have
// shared any range; from three cores up it shares the whole demo.
TEST(SegmentPlanTest, CoresThatCannotShareGetNoShareFromThePlanner) {
    const std::vector<Window> windows = demoWindows();
    for (const int cores : {1, 2}) {
        EXPECT_FALSE(SegmentPlan::canShare(cores)) << cores;
        for (const int jobs : {2, 3, 8, 15}) {
            for (const auto& [from, frames] : std::vector<std::pair<uint32_t, uint32_t>>{
                     {0, kWholeDemoFrames}, {57000, 600}, {100000, 5000}, {0, 6}}) {
                EXPECT_EQ(SegmentPlan::plan(from, frames, 60, jobs, cores, windows).size(), 1u)
                    << cores << " cores, " << jobs << " jobs, from " << from;
            }
        }
    }
    EXPECT_TRUE(SegmentPlan::canShare(3));
    EXPECT_GT(SegmentPlan::plan(0, kWholeDemoFrames, 60, 3, 3, windows).size(), 1u);
}

}  // namespace
