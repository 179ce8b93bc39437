#pragma once

#include <cstdint>

// One visual part of the demo: a window of demo time in milliseconds, an update step that
// samples the demo clock and a render step that draws one frame.
class Effect {
public:
    virtual ~Effect() = default;

    // Takes the window; false when the effect could not be built (a picture was refused),
    // which ends start-up.
    virtual bool setTimes(uint32_t startTime, uint32_t endTime) {
        setWindow(startTime, endTime);
        return built_;
    }
    virtual void update() = 0;
    virtual void render() = 0;
    // Nothing of an effect's own needs letting go before it is destroyed.
    virtual void release() {}
    // Never called.
    virtual void hook() {}

    // Whether the constructor built everything the effect draws from.
    bool isBuilt() const { return built_; }

    uint32_t start() const { return start_; }
    uint32_t end() const { return end_; }
    // The effect manager gives an effect its window with this when it is added, without the
    // virtual setTimes.
    void setWindow(uint32_t startTime, uint32_t endTime) {
        start_ = startTime;
        end_ = endTime;
    }

protected:
    // An effect's constructor calls this once it holds everything it draws from.
    void markBuilt() { built_ = true; }

private:
    uint32_t start_ = 0;
    uint32_t end_ = 0;
    bool built_ = false;
};
