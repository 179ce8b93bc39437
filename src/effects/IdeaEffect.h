#pragma once

#include <cstdint>

#include "effects/IdeaLandscape.h"
#include "math/Vector3.h"
#include "timeline/Effect.h"

// The opening: a dark slab on a rolling terrain coloured from "visual7" under a textured sky,
// with 1600 small cubes streaming over it along their own curves, faint wireframes until they
// cross z = 0 and solid cubes coloured from "visual11" after. It draws the demo's first random
// numbers, so it must be constructed before anything else draws.
class IdeaEffect : public Effect {
public:
    static constexpr int kGridWidth = 128;
    static constexpr int kGridDepth = 128;
    static constexpr int kParticleCount = 1600;
    static constexpr int kFirstParticlePixel = 17153;

    IdeaEffect();
    ~IdeaEffect() override = default;

    void update() override;
    void render() override;

private:
    void drawScene(float progress, float fade) const;
    void drawSky(float fade) const;
    void drawTerrain(float fade) const;
    void drawParticle(const IdeaLandscape::Particle& particle, float t, uint32_t colour, float fade) const;

    IdeaLandscape landscape_;
    float time_ = 0.0f;
};
