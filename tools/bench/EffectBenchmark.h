#pragma once

#include <cstdint>
#include <string>

#include "bench/FrameStatistics.h"

class HeadlessDemo;
struct TimelineEntry;

// What one effect costs at one window size.
struct EffectResult {
    std::string name;
    // The frame as the demo draws it, until the driver has finished drawing (glFinish).
    FrameStatistics full;
    // Processor time of all the process's threads (ours and the driver's) per full frame.
    FrameStatistics fullProcessor;
    // The same frame with every GL call compiled into a display list: our code runs in full,
    // the driver only records the calls and draws nothing.
    FrameStatistics recorded;
    // That display list replayed: the driver draws the same calls without our code.
    FrameStatistics replayed;
    // The program's own allocations (operator new from our code, as the leak report counts
    // them; the driver's and the runtime's left out) per warm frame: the whole frame, and the
    // effect's update and render alone.
    double allocationsPerFrame = 0.0;
    double effectAllocationsPerFrame = 0.0;
};

// perf record's control and acknowledgement pipes (--control fifo:commands,acknowledgements);
// null when no profiler listens.
struct ProfilerControl {
    const char* commands = nullptr;
    const char* acknowledgements = nullptr;
};

// Draws frames spread evenly over one effect's window, in three ways, and times them.
class EffectBenchmark {
public:
    EffectBenchmark(HeadlessDemo& session, int framesPerMode);
    ~EffectBenchmark();
    EffectBenchmark(const EffectBenchmark&) = delete;
    EffectBenchmark& operator=(const EffectBenchmark&) = delete;

    EffectResult measure(const TimelineEntry& effect);
    // Full frames in a loop for a sampling profiler, which is switched on for exactly these
    // frames when it listens on control.
    void profile(const TimelineEntry& effect, int frames, const ProfilerControl& control);

    // The demo time of frame index of count, in the middle of its share of the window.
    static uint32_t frameTime(const TimelineEntry& effect, int index, int count);

private:
    static constexpr int kWarmUpFrames = 3;

    static constexpr int kEffectOnlyFrames = 3;

    void timeFullFrames(const TimelineEntry& effect, EffectResult& result);
    double countEffectAllocations(const TimelineEntry& effect);
    void timeRecordedFrames(const TimelineEntry& effect, FrameStatistics& recorded,
                            FrameStatistics& replayed);
    double recordFrame(uint32_t demoTime);

    HeadlessDemo& session_;
    int framesPerMode_;
    unsigned int displayList_ = 0;
};
