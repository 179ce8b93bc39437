/*
 * Turns a span of demo time and a frame rate into the times to draw. The earlier frames lie on a
 * grid counted from time 0: firstGridIndexAtOrAfter maps a time to a frame number, gridTime maps
 * it back, and the sampling methods combine the two. Nothing changes after construction, so
 * queries can come in any order, but those that divide by fps_ need it above zero.
 */
#include "capture/FrameSchedule.h"

#include <algorithm>

namespace {

constexpr uint64_t kMillisecondsPerSecond = 1000;

}  // namespace

FrameSchedule::FrameSchedule(uint32_t from, uint32_t to, int fps)
    : from_(from),
      fps_(fps),
      frameCount_(0) {
    // Frame i is in the range while floor(i * 1000 / fps) < to - from, that is while
    // i * 1000 < (to - from) * fps.
    if (to > from && fps > 0) {
        const uint64_t scaled = static_cast<uint64_t>(to - from) * static_cast<uint64_t>(fps);
        // Rounded up: 100 ms at 60 fps give 6000 / 1000 = 6 frames, the last at 83 ms, while 101
        // ms give 7, the last at 100 ms.
        frameCount_ = static_cast<uint32_t>((scaled + kMillisecondsPerSecond - 1) / kMillisecondsPerSecond);
    }
}

uint32_t FrameSchedule::timeOf(uint32_t index) const {
    return from_ + static_cast<uint32_t>(index * kMillisecondsPerSecond / static_cast<uint64_t>(fps_));
}

uint32_t FrameSchedule::gridTime(uint32_t n) const {
    return static_cast<uint32_t>(n * kMillisecondsPerSecond / static_cast<uint64_t>(fps_));
}

uint32_t FrameSchedule::firstGridIndexAtOrAfter(uint32_t time) const {
    // floor(n * 1000 / fps) >= time exactly when n * 1000 >= time * fps.
    const uint64_t scaled = static_cast<uint64_t>(time) * static_cast<uint64_t>(fps_);
    // At 60 fps time 17 gives 1020, rounded up to frame 2, which shows 33 ms; time 16 gives 960
    // and so frame 1, at 16 ms itself.
    return static_cast<uint32_t>((scaled + kMillisecondsPerSecond - 1) / kMillisecondsPerSecond);
}

bool FrameSchedule::lastFrameOf(const TimeWindow& window, uint32_t& time) const {
    if (window.start >= from_) {
        return false;
    }
    const uint32_t after = firstGridIndexAtOrAfter(std::min(window.end, from_));
    // Index 0 means that no frame precedes the limit, and after - 1 would wrap.
    if (after == 0) {
        return false;
    }
    time = gridTime(after - 1);
    return time > window.start;
}

bool FrameSchedule::hasFrameBefore() const { return from_ > 0; }

// Needs hasFrameBefore() first: with from_ at 0 the index is 0 and the subtraction wraps.
uint32_t FrameSchedule::frameBefore() const { return gridTime(firstGridIndexAtOrAfter(from_) - 1); }

void FrameSchedule::addSamples(const TimeWindow& window, uint32_t period,
                               std::vector<uint32_t>& times) const {
    uint32_t last = 0;
    if (!lastFrameOf(window, last)) {
        return;
    }
    // period must not be 0, or mark would never reach last. Marks are rounded up to the grid but
    // cannot pass last, a grid frame itself; repeats are left to sortUnique.
    for (uint32_t mark = window.start + 1; mark < last; mark += period) {
        times.push_back(gridTime(firstGridIndexAtOrAfter(mark)));
    }
    times.push_back(last);
}

namespace {

void sortUnique(std::vector<uint32_t>& times) {
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
}

}  // namespace

std::vector<uint32_t> FrameSchedule::samplesOfWindows(const std::vector<TimeWindow>& windows,
                                                      uint32_t period) const {
    std::vector<uint32_t> times;
    for (const TimeWindow& window : windows) {
        addSamples(window, period, times);
    }
    if (hasFrameBefore()) {
        times.push_back(frameBefore());
    }
    sortUnique(times);
    return times;
}

std::vector<uint32_t> FrameSchedule::warmUpTimes(const std::vector<TimeWindow>& windows, size_t fullFrom,
                                                 uint32_t period) const {
    std::vector<uint32_t> times;
    for (size_t w = 0; w < fullFrom && w < windows.size(); ++w) {
        addSamples(windows[w], period, times);
    }
    if (fullFrom < windows.size()) {
        // Unlike the samples, this run takes in a frame exactly at the window's start.
        for (uint32_t n = firstGridIndexAtOrAfter(windows[fullFrom].start); gridTime(n) < from_; ++n) {
            times.push_back(gridTime(n));
        }
    }
    sortUnique(times);
    return times;
}

std::vector<uint32_t> FrameSchedule::gridTimesBetween(uint32_t after, uint32_t before) const {
    std::vector<uint32_t> times;
    for (uint32_t n = firstGridIndexAtOrAfter(after + 1); gridTime(n) < before; ++n) {
        times.push_back(gridTime(n));
    }
    return times;
}
