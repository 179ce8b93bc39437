#pragma once

#include <vector>

// Summary of a set of frame times in milliseconds: the median, and the spread as the 10th and
// 90th percentiles, so that one frame slowed by the loaded machine does not move the figures.
struct FrameStatistics {
    int count = 0;
    double median = 0.0;
    double low = 0.0;   // 10th percentile
    double high = 0.0;  // 90th percentile
    double minimum = 0.0;

    static FrameStatistics of(std::vector<double> milliseconds);
    double framesPerSecond() const { return median > 0.0 ? 1000.0 / median : 0.0; }
};
