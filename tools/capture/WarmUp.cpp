#include "capture/WarmUp.h"

#include <map>
#include <vector>

#include "capture/FrameSchedule.h"
#include "capture/ProgressLine.h"
#include "session/HeadlessDemo.h"

namespace {

// How far apart the unseen samples of each earlier effect are, in ms of demo time.
constexpr uint32_t kSamplePeriod = 1000;

// Draws the frames in order; false when a stop was asked for on the way.
bool drawUnseen(HeadlessDemo& demo, const std::vector<uint32_t>& times, ProgressLine& progress,
                const volatile std::sig_atomic_t& stopRequested, std::map<uint32_t, bool>* maskAfter) {
    progress.begin("warming up", static_cast<uint32_t>(times.size()));
    for (size_t i = 0; i < times.size(); ++i) {
        if (stopRequested != 0) {
            progress.end();
            return false;
        }
        demo.drawFrame(times[i]);
        if (maskAfter != nullptr) {
            (*maskAfter)[times[i]] = HeadlessDemo::depthMaskOn();
        }
        demo.present();
        progress.update(static_cast<uint32_t>(i + 1));
    }
    progress.end();
    return true;
}

// The windows of the effects on the demo's timeline, in timeline order.
std::vector<TimeWindow> effectWindows() {
    std::vector<TimeWindow> windows;
    for (const TimelineEntry& entry : HeadlessDemo::timeline()) {
        windows.push_back({entry.start, entry.end});
    }
    return windows;
}

// The window holding the frame before the range, or the last one before it.
size_t windowOf(const std::vector<TimeWindow>& windows, uint32_t time) {
    size_t found = 0;
    for (size_t w = 0; w < windows.size(); ++w) {
        if (windows[w].start < time) {
            found = w;
        }
    }
    return found;
}

}  // namespace

bool WarmUp::run(HeadlessDemo& demo, const FrameSchedule& schedule, ProgressLine& progress,
                 const volatile std::sig_atomic_t& stopRequested, std::string& error) {
    if (!schedule.hasFrameBefore()) {
        return true;
    }
    const std::vector<TimeWindow> windows = effectWindows();
    std::map<uint32_t, bool> maskAfter;
    if (!drawUnseen(demo, schedule.samplesOfWindows(windows, kSamplePeriod), progress, stopRequested,
                    &maskAfter)) {
        return false;
    }
    if (windows.empty() || maskAfter[schedule.frameBefore()]) {
        return true;
    }
    // The depth buffer carries into the range: go back to the effect whose start found it
    // emptied, that is the first one after an effect that ended with the depth mask on.
    size_t full = windowOf(windows, schedule.frameBefore());
    while (full > 0) {
        uint32_t last = 0;
        if (schedule.lastFrameOf(windows[full - 1], last) && maskAfter[last]) {
            break;
        }
        --full;
    }
    if (!demo.restart(error)) {
        return false;
    }
    return drawUnseen(demo, schedule.warmUpTimes(windows, full, kSamplePeriod), progress, stopRequested,
                      nullptr);
}

bool WarmUp::runFull(HeadlessDemo& demo, const FrameSchedule& schedule, ProgressLine& progress,
                     const volatile std::sig_atomic_t& stopRequested) {
    if (!schedule.hasFrameBefore()) {
        return true;
    }
    const std::vector<TimeWindow> fromTheStart = {TimeWindow{0, schedule.frameBefore() + 1}};
    return drawUnseen(demo, schedule.warmUpTimes(fromTheStart, 0, kSamplePeriod), progress, stopRequested,
                      nullptr);
}

uint32_t WarmUp::effectStartBefore(uint32_t time) {
    uint32_t found = 0;
    for (const TimelineEntry& entry : HeadlessDemo::timeline()) {
        if (entry.start <= time && entry.start > found) {
            found = entry.start;
        }
    }
    return found;
}

bool WarmUp::fromEffectStart(HeadlessDemo& demo, uint32_t effectStart, uint32_t firstTime, int fps,
                             ProgressLine& progress, const volatile std::sig_atomic_t& stopRequested,
                             std::string& error) {
    const FrameSchedule grid(0, 1, fps);
    std::vector<uint32_t> times;
    if (effectStart == 0) {
        times = grid.gridTimesBetween(0, firstTime);
        if (firstTime > 0) {
            times.insert(times.begin(), 0);
        }
    } else {
        // The samples end with the last grid frame at or before the start.
        const FrameSchedule start(effectStart + 1, effectStart + 2, fps);
        ProgressLine quiet = ProgressLine::quiet();
        if (!run(demo, start, quiet, stopRequested, error)) {
            return false;
        }
        times = grid.gridTimesBetween(start.frameBefore(), firstTime);
    }
    return drawUnseen(demo, times, progress, stopRequested, nullptr);
}
