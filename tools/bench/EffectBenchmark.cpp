/*
 * Measures what one effect costs by drawing frames spread over its time window. measure() draws
 * warm-up frames first, then times full frames, counts the effect's own allocations, and finally
 * records frames into a display list and replays them. The modes take their demo times from
 * frameTime(), and full, recorded and replayed use the same frame count, so their figures describe
 * the same moments. profile() draws the full frames without timing them and tells an outside
 * profiler when to sample. The session must be started before this class is used, because its GL
 * calls need a current context.
 */
#include "bench/EffectBenchmark.h"

#include <GL/gl.h>

#include <cstdio>
#include <vector>

#include "bench/ProcessStats.h"
#include "diag/MemoryTracker.h"
#include "session/HeadlessDemo.h"

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

}  // namespace

EffectBenchmark::EffectBenchmark(HeadlessDemo& session, int framesPerMode)
    : session_(session),
      framesPerMode_(framesPerMode),
      displayList_(glGenLists(1)) {}

// glGenLists returns 0 when it cannot reserve a list, so 0 means there is nothing to delete.
EffectBenchmark::~EffectBenchmark() {
    if (displayList_ != 0) {
        glDeleteLists(displayList_, 1);
    }
}

uint32_t EffectBenchmark::frameTime(const TimelineEntry& effect, int index, int count) {
    const double span = static_cast<double>(effect.end - effect.start);
    // The half step keeps frames off both ends of the window. With start 1000, end 2000 and count
    // 4 the times are 1125, 1375, 1625 and 1875. count must be above zero.
    return effect.start + static_cast<uint32_t>(span * (index + 0.5) / count);
}

EffectResult EffectBenchmark::measure(const TimelineEntry& effect) {
    EffectResult result;
    result.name = effect.name;
    for (int i = 0; i < kWarmUpFrames; ++i) {
        session_.drawFrame(frameTime(effect, i, kWarmUpFrames));
        // Each warm-up frame is completed here, so its drawing cannot run on into the first timed
        // frame.
        HeadlessDemo::finish();
    }
    timeFullFrames(effect, result);
    result.effectAllocationsPerFrame = countEffectAllocations(effect);
    timeRecordedFrames(effect, result.recorded, result.replayed);
    return result;
}

void EffectBenchmark::timeFullFrames(const TimelineEntry& effect, EffectResult& result) {
    std::vector<double> milliseconds;
    std::vector<double> processorMilliseconds;
    // Both vectors get their full capacity before the allocation counter is read, so their growth
    // is not charged to the frames.
    milliseconds.reserve(static_cast<size_t>(framesPerMode_));
    processorMilliseconds.reserve(static_cast<size_t>(framesPerMode_));
    const uint64_t allocationsBefore = MemoryTracker::process().ownAllocationCount();
    for (int i = 0; i < framesPerMode_; ++i) {
        const uint32_t demoTime = frameTime(effect, i, framesPerMode_);
        const double begin = ProcessStats::now();
        const double processorBegin = ProcessStats::processorSeconds();
        session_.drawFrame(demoTime);
        // GL may return before the drawing is done; without this wait the clocks would mostly time
        // the sending of the calls.
        HeadlessDemo::finish();
        milliseconds.push_back((ProcessStats::now() - begin) * kMillisecondsPerSecond);
        processorMilliseconds.push_back((ProcessStats::processorSeconds() - processorBegin) *
                                        kMillisecondsPerSecond);
        // Presenting comes after both clocks are read, so the buffer swap is in neither time.
        session_.present();
    }
    const uint64_t allocations = MemoryTracker::process().ownAllocationCount() - allocationsBefore;
    result.allocationsPerFrame = static_cast<double>(allocations) / framesPerMode_;
    result.full = FrameStatistics::of(std::move(milliseconds));
    result.fullProcessor = FrameStatistics::of(std::move(processorMilliseconds));
}

double EffectBenchmark::countEffectAllocations(const TimelineEntry& effect) {
    const uint64_t before = MemoryTracker::process().ownAllocationCount();
    for (int i = 0; i < kEffectOnlyFrames; ++i) {
        HeadlessDemo::drawEffectOnly(effect, frameTime(effect, i, kEffectOnlyFrames));
    }
    const uint64_t allocations = MemoryTracker::process().ownAllocationCount() - before;
    // The count is already taken. This wait only keeps leftover drawing out of the first recorded
    // frame's time.
    HeadlessDemo::finish();
    return static_cast<double>(allocations) / kEffectOnlyFrames;
}

double EffectBenchmark::recordFrame(uint32_t demoTime) {
    const double begin = ProcessStats::now();
    // GL_COMPILE stores the calls without running them, and each glNewList replaces the previous
    // frame's list. The list must be closed before timeRecordedFrames() calls it.
    glNewList(displayList_, GL_COMPILE);
    session_.drawFrame(demoTime);
    glEndList();
    return (ProcessStats::now() - begin) * kMillisecondsPerSecond;
}

void EffectBenchmark::timeRecordedFrames(const TimelineEntry& effect, FrameStatistics& recorded,
                                         FrameStatistics& replayed) {
    std::vector<double> recordMilliseconds;
    std::vector<double> replayMilliseconds;
    recordMilliseconds.reserve(static_cast<size_t>(framesPerMode_));
    replayMilliseconds.reserve(static_cast<size_t>(framesPerMode_));
    for (int i = 0; i < framesPerMode_; ++i) {
        recordMilliseconds.push_back(recordFrame(frameTime(effect, i, framesPerMode_)));
        // Recording and replay are timed apart, so anything still pending is completed before the
        // replay clock starts.
        HeadlessDemo::finish();
        const double begin = ProcessStats::now();
        glCallList(displayList_);
        HeadlessDemo::finish();
        replayMilliseconds.push_back((ProcessStats::now() - begin) * kMillisecondsPerSecond);
        session_.present();
    }
    recorded = FrameStatistics::of(std::move(recordMilliseconds));
    replayed = FrameStatistics::of(std::move(replayMilliseconds));
}

namespace {

// perf answers each command on the acknowledgement pipe once it has acted on it, so no frame
// is missed at the start and nothing after the frames (the shutdown) is sampled.
void sendToProfiler(const ProfilerControl& control, const char* command) {
    if (control.commands == nullptr) {
        return;
    }
    // Opening a named pipe for writing blocks until a reader has it open, and the fclose below
    // pushes the buffered command out.
    FILE* const commands = std::fopen(control.commands, "w");
    if (commands == nullptr) {
        return;
    }
    std::fputs(command, commands);
    std::fclose(commands);
    if (control.acknowledgements == nullptr) {
        return;
    }
    FILE* const acknowledgements = std::fopen(control.acknowledgements, "r");
    if (acknowledgements != nullptr) {
        char answer[16];
        // The read blocks until an answer line arrives, and that wait is its whole purpose: the
        // text is not looked at.
        std::fgets(answer, sizeof(answer), acknowledgements);
        std::fclose(acknowledgements);
    }
}

}  // namespace

void EffectBenchmark::profile(const TimelineEntry& effect, int frames, const ProfilerControl& control) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        session_.drawFrame(frameTime(effect, i, kWarmUpFrames));
        HeadlessDemo::finish();
    }
    // Sent after the last warm-up frame has finished, so the samples begin with warm frames.
    sendToProfiler(control, "enable\n");
    for (int i = 0; i < frames; ++i) {
        session_.drawFrame(frameTime(effect, i, frames));
        HeadlessDemo::finish();
        session_.present();
    }
    sendToProfiler(control, "disable\n");
}
