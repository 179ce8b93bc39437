#include "capture/WarmUp.h"

#include <map>
#include <vector>

#include "capture/FrameSchedule.h"
#include "capture/ProgressLine.h"
#include "session/HeadlessDemo.h"

namespace {

// How far apart the unseen samples of each earlier effect are, in ms of demo time.
constexpr uint32_t kSamplePeriod = 1000;

// The last samples before an effect's start are drawn in full: Mesa's desktop driver keeps
// something of the last frame an earlier effect drew that the next effect's first frame
// shows and that no GL query reads back (unrasterized, palikka's last sample changed up to
// 70 000 pixels of boxworld's first glow, by up to 60 levels). Two cover the last effect
// frame and the frame in the gap after it.
constexpr size_t kSamplesDrawnInFull = 2;

// Which unseen frames are rasterized, counted over a whole warm-up, restarts included, and
// where the depth buffer the range will find was last emptied. Inside an effect only the
// depth buffer needs the pixels of an unseen frame: the glow targets are copied whole
// before they are read, and the GL state and the driver's vertex stream are the same
// whether a frame is rasterized.
class UnseenPass {
public:
    static UnseenPass unrasterized() { return UnseenPass(kNever); }
    static UnseenPass rasterizingFrom(size_t frame) { return UnseenPass(frame); }

    void draw(HeadlessDemo& demo, uint32_t time, bool inFull) {
        if (inFull || drawn_ >= rasterizeFrom_) {
            demo.drawFrame(time);
        } else {
            demo.drawFrameUnrasterized(time);
        }
        ++drawn_;
        // The next frame's clear empties the depth buffer only if the mask is left on.
        if (HeadlessDemo::depthMaskOn()) {
            depthEmptiedAt_ = drawn_;
        }
    }
    // A new context starts with the mask on and an empty depth buffer.
    void restarted() { depthEmptiedAt_ = drawn_; }
    // Whether the next frame finds a depth buffer that some unrasterized frame should have
    // drawn into.
    bool depthBufferMissed() const { return depthEmptiedAt_ < rasterizeFrom_ && depthEmptiedAt_ < drawn_; }
    // The first frame whose depth the next frame finds.
    size_t depthEmptiedAt() const { return depthEmptiedAt_; }

private:
    static constexpr size_t kNever = static_cast<size_t>(-1);
    explicit UnseenPass(size_t rasterizeFrom)
        : rasterizeFrom_(rasterizeFrom) {}

    size_t rasterizeFrom_;
    size_t drawn_ = 0;
    size_t depthEmptiedAt_ = 0;
};

// Draws the frames in order, rasterized unless `pass` says otherwise, the last `inFull`
// rasterized always; false when a stop was asked for on the way.
bool drawUnseen(HeadlessDemo& demo, const std::vector<uint32_t>& times, ProgressLine& progress,
                const volatile std::sig_atomic_t& stopRequested, std::map<uint32_t, bool>* maskAfter,
                UnseenPass* pass, size_t inFull = 0) {
    progress.begin("warming up", static_cast<uint32_t>(times.size()));
    for (size_t i = 0; i < times.size(); ++i) {
        if (stopRequested != 0) {
            progress.end();
            return false;
        }
        if (pass != nullptr) {
            pass->draw(demo, times[i], i + inFull >= times.size());
        } else {
            demo.drawFrame(times[i]);
        }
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

// The samples (see WarmUp::run), each frame drawn as `pass` says.
bool drawSamples(HeadlessDemo& demo, const FrameSchedule& schedule, ProgressLine& progress,
                 const volatile std::sig_atomic_t& stopRequested, std::string& error, UnseenPass* pass) {
    if (!schedule.hasFrameBefore()) {
        return true;
    }
    const std::vector<TimeWindow> windows = effectWindows();
    std::map<uint32_t, bool> maskAfter;
    if (!drawUnseen(demo, schedule.samplesOfWindows(windows, kSamplePeriod), progress, stopRequested,
                    &maskAfter, pass, kSamplesDrawnInFull)) {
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
    if (pass != nullptr) {
        pass->restarted();
    }
    return drawUnseen(demo, schedule.warmUpTimes(windows, full, kSamplePeriod), progress, stopRequested,
                      nullptr, pass);
}

// The samples up to effectStart, then every frame since, each drawn as `pass` says.
bool drawFromEffectStart(HeadlessDemo& demo, uint32_t effectStart, uint32_t firstTime, int fps,
                         ProgressLine& progress, const volatile std::sig_atomic_t& stopRequested,
                         std::string& error, UnseenPass& pass) {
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
        if (!drawSamples(demo, start, quiet, stopRequested, error, &pass)) {
            return false;
        }
        times = grid.gridTimesBetween(start.frameBefore(), firstTime);
    }
    return drawUnseen(demo, times, progress, stopRequested, nullptr, &pass);
}

}  // namespace

bool WarmUp::run(HeadlessDemo& demo, const FrameSchedule& schedule, ProgressLine& progress,
                 const volatile std::sig_atomic_t& stopRequested, std::string& error) {
    return drawSamples(demo, schedule, progress, stopRequested, error, nullptr);
}

bool WarmUp::runFull(HeadlessDemo& demo, const FrameSchedule& schedule, ProgressLine& progress,
                     const volatile std::sig_atomic_t& stopRequested) {
    if (!schedule.hasFrameBefore()) {
        return true;
    }
    const std::vector<TimeWindow> fromTheStart = {TimeWindow{0, schedule.frameBefore() + 1}};
    return drawUnseen(demo, schedule.warmUpTimes(fromTheStart, 0, kSamplePeriod), progress, stopRequested,
                      nullptr, nullptr);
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
    UnseenPass sent = UnseenPass::unrasterized();
    if (!drawFromEffectStart(demo, effectStart, firstTime, fps, progress, stopRequested, error, sent)) {
        return false;
    }
    if (!sent.depthBufferMissed()) {
        return true;
    }
    // The range finds a depth buffer drawn by frames that were not rasterized: again, with
    // those frames drawn in full.
    UnseenPass drawn = UnseenPass::rasterizingFrom(sent.depthEmptiedAt());
    return demo.restart(error) &&
           drawFromEffectStart(demo, effectStart, firstTime, fps, progress, stopRequested, error, drawn);
}
