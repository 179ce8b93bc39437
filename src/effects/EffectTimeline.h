#pragma once

#include <cstdint>
#include <string_view>

#include "effects/PostProcessing.h"

class Effect;
class IdeaEffect;
class PalikkaEffect;
class BoxworldEffect;
class SystemEffect;
class WormholeEffect;
class PathsEffect;
class DeathEffect;
class LifeEffect;

// One effect of the demo's timeline: everything about it that is not its scene.
struct TimelineEffect {
    const char* name;  // registered under it with the effect manager
    uint32_t start;    // the window, ms of demo time, exclusive at both ends
    uint32_t end;
    const char* word;  // shown by drawEffectWord
    FadeParameters fade;
    const GlowSettings* glow;  // null: the scene is drawn straight into the frame
    Effect* (*make)();
};

// Defined in EffectTimeline.cpp for the eight effects below, so that this table needs only
// their names.
template <class EffectType> Effect* makeEffect();

// The timeline, in the order the effects are constructed and registered: the idea effect is
// the first to draw random numbers.
inline constexpr TimelineEffect kTimeline[] = {
    {"idea", 0, 28000, "Idea", looks::kIdeaFade, nullptr, makeEffect<IdeaEffect>},
    {"palikka", 28000, 57000, "Birth", looks::kPalikkaFade, nullptr, makeEffect<PalikkaEffect>},
    {"boxworld", 57000, 85000, "Experience", looks::kBoxworldFade, &looks::kBoxworldGlow,
     makeEffect<BoxworldEffect>},
    {"system", 85000, 101000, "Structure", looks::kSystemFade, &looks::kSystemGlow, makeEffect<SystemEffect>},
    {"wormhole", 101300, 129500, "Light", looks::kWormholeFade, &looks::kWormholeGlow,
     makeEffect<WormholeEffect>},
    {"paths", 129500, 154000, "Purpose", looks::kPathsFade, &looks::kPathsGlow, makeEffect<PathsEffect>},
    {"death", 154000, 172000, "Death", looks::kDeathFade, &looks::kDeathGlow, makeEffect<DeathEffect>},
    {"life", 172000, 196000, "Life", looks::kLifeFade, &looks::kLifeGlow, makeEffect<LifeEffect>},
};

// An effect's own row, found while compiling: a name that is not on the timeline does not build.
consteval const TimelineEffect& timelineEffect(std::string_view name) {
    for (const TimelineEffect& effect : kTimeline) {
        if (effect.name == name) {
            return effect;
        }
    }
    throw "not on the timeline";
}

// Null for a name that is not on the timeline.
const TimelineEffect* findTimelineEffect(const char* name);
