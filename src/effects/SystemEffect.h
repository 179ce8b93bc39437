#pragma once

#include <cstdint>

#include "effects/PostProcessing.h"
#include "effects/SystemWalk.h"
#include "math/Vector3.h"
#include "timeline/Effect.h"

// A random walk of 3000 steps on a grid of spacing 0.2 inside a cube of side 5: a small
// tumbling cube coloured from "visual11" at every visited point, the path traced as one thick
// smoothed translucent line, the whole slowly turning and glowing.
class SystemEffect : public Effect, public GlowScene {
public:
    static constexpr int kPointCount = 3000;
    static constexpr int kFirstColourPixel = 7153;
    static constexpr float kStep = 0.2f;
    static constexpr float kBound = 2.5f;

    SystemEffect();
    ~SystemEffect() override = default;

    void update() override;
    void render() override;

    void drawScene(float progress, float fade) override;

private:
    SystemWalk walk_;
    float time_ = 0.0f;
};
