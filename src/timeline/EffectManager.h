#pragma once

#include <cstdint>

#include "timeline/NamedList.h"

class Effect;

// The timeline: owns the effects in registration order and hands them out by index.
class EffectManager {
public:
    static EffectManager* create();
    static void release();

    bool add(uint32_t startTime, uint32_t endTime, Effect* effect, const char* name);
    bool initAll();
    uint32_t count() const { return count_; }
    // An index at or past the end yields the last effect; an empty manager yields null.
    Effect* get(uint32_t index) const;

private:
    EffectManager() = default;
    ~EffectManager() = default;

    uint32_t count_ = 0;
    NamedList list_;
};

extern EffectManager* gEffectManager;
