/*
 * Feeds small lists of frame times to FrameStatistics::of and compares the results with values
 * worked out by hand, then checks the empty list on its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bench/FrameStatistics.h"

namespace {

// The expected low and high sit a tenth and nine tenths of the way through the sorted ranks. For
// 10 to 50 in five steps, low is at rank 0.4, giving 14, and high at rank 3.6, giving 46.
struct StatisticsCase {
    std::vector<double> milliseconds;
    double median;
    double low;
    double high;
    double minimum;
};

// Percentiles interpolate between neighbouring ranks; the input order does not matter.
const StatisticsCase kCases[] = {
    {{7.0}, 7.0, 7.0, 7.0, 7.0},
    {{4.0, 2.0}, 3.0, 2.2, 3.8, 2.0},
    {{50.0, 10.0, 40.0, 20.0, 30.0}, 30.0, 14.0, 46.0, 10.0},
    // One frame slowed by the loaded machine moves the top percentile, not the median.
    {{10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 10.0, 500.0}, 10.0, 10.0, 10.0, 10.0},
};

}  // namespace

TEST(FrameStatistics, MedianAndSpreadOfFrameTimes) {
    for (const StatisticsCase& c : kCases) {
        const FrameStatistics statistics = FrameStatistics::of(c.milliseconds);
        EXPECT_EQ(statistics.count, static_cast<int>(c.milliseconds.size()));
        EXPECT_DOUBLE_EQ(statistics.median, c.median);
        EXPECT_DOUBLE_EQ(statistics.low, c.low);
        EXPECT_DOUBLE_EQ(statistics.high, c.high);
        EXPECT_DOUBLE_EQ(statistics.minimum, c.minimum);
        // The rate comes from the median, not the mean: a median of 4 ms would be 250 frames per
        // second.
        EXPECT_DOUBLE_EQ(statistics.framesPerSecond(), 1000.0 / c.median);
    }
}

// With no median to divide by, the rate must come out as 0 rather than infinity.
TEST(FrameStatistics, NoFramesGiveZeroesAndNoRate) {
    const FrameStatistics statistics = FrameStatistics::of({});
    EXPECT_EQ(statistics.count, 0);
    EXPECT_EQ(statistics.median, 0.0);
    EXPECT_EQ(statistics.framesPerSecond(), 0.0);
}
