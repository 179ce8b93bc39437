/*
 * Sorts a copy of the frame times once and reads all the figures from it; an empty set gives all
 * zeros.
 */
#include "bench/FrameStatistics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLowQuantile = 0.1;
constexpr double kHighQuantile = 0.9;

// Linear interpolation between the two nearest ranks of sorted values.
double quantile(const std::vector<double>& sorted, double q) {
    // The list must not be empty, or size() - 1 would wrap. Five values and q = 0.9 give position
    // 3.6, so the result is 0.4 of sorted[3] plus 0.6 of sorted[4].
    const double position = q * static_cast<double>(sorted.size() - 1);
    const size_t below = static_cast<size_t>(std::floor(position));
    const size_t above = std::min(below + 1, sorted.size() - 1);
    const double weight = position - static_cast<double>(below);
    return sorted[below] * (1.0 - weight) + sorted[above] * weight;
}

}  // namespace

FrameStatistics FrameStatistics::of(std::vector<double> milliseconds) {
    FrameStatistics statistics;
    if (milliseconds.empty()) {
        return statistics;
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    statistics.count = static_cast<int>(milliseconds.size());
    statistics.median = quantile(milliseconds, 0.5);
    statistics.low = quantile(milliseconds, kLowQuantile);
    statistics.high = quantile(milliseconds, kHighQuantile);
    statistics.minimum = milliseconds.front();
    return statistics;
}
