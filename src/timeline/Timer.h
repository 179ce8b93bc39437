#pragma once

#include <cstdint>

// The demo clock: milliseconds since the music started, with the viewer's seek offset.
// With sound on the music position is the demo time; otherwise this timer's own clock is.
class Timer {
public:
    static Timer* create();
    static void release();

    void start();
    void tick();
    float demoTime() const;
    void seek(float milliseconds);

    float elapsedSeconds() const { return elapsedSeconds_; }
    float fps() const { return fps_; }
    float current() const { return current_; }
    int32_t frameCount() const { return frameCount_; }

private:
    Timer() = default;

    float startTime_ = 0.0f;
    float current_ = 0.0f;
    float elapsedSeconds_ = 0.0f;
    float fps_ = 0.0f;
    float seekOffset_ = 0.0f;
    int32_t frameCount_ = 0;
};

extern Timer* gTimer;
