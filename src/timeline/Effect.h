#pragma once

#include <cstdint>

// One visual part of the demo: a window of demo time in milliseconds, an update step that
// samples the demo clock and a render step that draws one frame.
class Effect {
public:
    virtual ~Effect() = default;

    virtual bool setTimes(uint32_t startTime, uint32_t endTime) = 0;
    virtual void update() = 0;
    virtual void render() = 0;
    virtual void release() = 0;
    virtual void hook() = 0;

    uint32_t start = 0;
    uint32_t end = 0;
};
