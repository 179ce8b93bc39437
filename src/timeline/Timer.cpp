/*
 * Turns the platform clock into demo time. start() takes the current reading as zero, clears the
 * seek offset and counters and ticks once; each tick() then recomputes time, elapsed seconds and
 * frame rate from that start. The one global instance lives from create() to release().
 */
#include "timeline/Timer.h"

#include "audio/Music.h"
#include "audio/Sound.h"
#include "platform/Clock.h"

Timer* gTimer = nullptr;

namespace {

bool gTimerExists = false;
constexpr float kSecondsPerMillisecond = 0.001f;

}  // namespace

Timer* Timer::create() {
    // Unlike a first call, a second one returns null; the existing timer stays reachable through
    // gTimer.
    if (gTimerExists) {
        return nullptr;
    }
    gTimer = new Timer;
    gTimerExists = true;
    return gTimer;
}

void Timer::release() {
    gTimerExists = false;
    if (gTimer != nullptr) {
        delete gTimer;
        gTimer = nullptr;
    }
}

void Timer::start() {
    startTime_ = static_cast<float>(platform::Clock::milliseconds());
    seekOffset_ = 0.0f;
    frameCount_ = 0;
    fps_ = 0.0f;
    current_ = 0.0f;
    elapsedSeconds_ = 0.0f;
    tick();
}

void Timer::tick() {
    const double now = platform::Clock::milliseconds();
    const double sinceStart = now - startTime_ + seekOffset_;
    current_ = static_cast<float>(sinceStart);
    // The seek offset counts twice in the title's elapsed time; the demo time moves once.
    elapsedSeconds_ = static_cast<float>((sinceStart + seekOffset_) * 0.001);
    // The tick inside start() is frame 1, so a second tick at 2000 ms gives 2 / 2.0 = 1 frame per
    // second.
    ++frameCount_;
    // Unguarded on purpose: infinite right after start, negative before zero.
    fps_ = static_cast<float>(frameCount_) / (current_ * kSecondsPerMillisecond);
}

float Timer::demoTime() const {
    if (gSound != nullptr && Sound::isEnabled()) {
        return static_cast<float>(gMusic.getPosition());
    }
    return current_;
}

// Offsets add up, and current_ shows them only after the next tick().
void Timer::seek(float milliseconds) { seekOffset_ += milliseconds; }
