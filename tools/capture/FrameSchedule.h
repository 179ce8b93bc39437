#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A span of demo time in ms in which one effect draws; both ends exclusive.
struct TimeWindow {
    uint32_t start = 0;
    uint32_t end = 0;
};

// Which demo time each captured frame shows, and which earlier frames are drawn unseen first
// so that a capture starting in the middle finds the GL state a viewer would have there.
//
// Times are whole milliseconds, as the demo clock counts them: frame i shows
// from + floor(i * 1000 / fps), the reading a millisecond clock gives at that instant.
class FrameSchedule {
public:
    FrameSchedule(uint32_t from, uint32_t to, int fps);

    uint32_t frameCount() const { return frameCount_; }
    uint32_t timeOf(uint32_t index) const;
    int fps() const { return fps_; }
    // The length of the video: frames / fps.
    double seconds(uint32_t frames) const { return static_cast<double>(frames) / fps_; }

    // The frames before the range come from a capture from 0 at the same rate ("grid"
    // frames), so that a range starting on that grid finds what a full capture has there.
    //
    // The last grid frame before `from`, or none when the range starts at 0.
    bool hasFrameBefore() const;
    uint32_t frameBefore() const;
    // The last grid frame inside the window and before `from`, if any.
    bool lastFrameOf(const TimeWindow& window, uint32_t& time) const;
    // Of every effect window that starts before `from`, a grid frame every `period` ms from
    // its start and its last grid frame before `from`, with the frame before `from` itself;
    // ascending. An effect sets some state only in parts of its window (a word shown, a fade),
    // so a sample of each window, ending with its last frame, leaves the GL state as the
    // whole run up to there does.
    std::vector<uint32_t> samplesOfWindows(const std::vector<TimeWindow>& windows, uint32_t period) const;
    // The samples of each window before windows[fullFrom], then every grid frame from the
    // start of windows[fullFrom] up to `from`; ascending.
    std::vector<uint32_t> warmUpTimes(const std::vector<TimeWindow>& windows, size_t fullFrom,
                                      uint32_t period) const;

    // The grid frames after `after` and before `before`, ascending.
    std::vector<uint32_t> gridTimesBetween(uint32_t after, uint32_t before) const;

    // The time of frame n of a capture from 0 at this frame rate.
    uint32_t gridTime(uint32_t n) const;

private:
    // Index of the first grid frame at or after `time`.
    uint32_t firstGridIndexAtOrAfter(uint32_t time) const;
    void addSamples(const TimeWindow& window, uint32_t period, std::vector<uint32_t>& times) const;

    uint32_t from_;
    int fps_;
    uint32_t frameCount_;
};
