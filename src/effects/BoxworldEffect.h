#pragma once

#include <cstdint>

#include "effects/BoxworldLattice.h"
#include "effects/PostProcessing.h"
#include "math/Vector3.h"
#include "timeline/Effect.h"

// A loose lattice of 828 tumbling cubes coloured from "visual11", turning and rising while the
// view drifts and tilts, with 120 thin orange streaks of light falling through it; everything
// glows.
class BoxworldEffect : public Effect, public GlowScene {
public:
    static constexpr int kBoxCount = 828;
    static constexpr int kStreakCount = 120;
    static constexpr int kFirstColourPixel = 17153;

    BoxworldEffect();
    ~BoxworldEffect() override = default;

    void update() override;
    void render() override;

    // The lattice and its streaks as one scene; the glow draws it twice a frame.
    void drawScene(float progress, float fade) override;

private:
    void drawBoxes(float progress, float fade) const;
    void drawStreaks(float progress, float fade) const;

    BoxworldLattice lattice_;
    float time_ = 0.0f;
};
