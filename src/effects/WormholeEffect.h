#pragma once

#include <cstdint>

#include "effects/PostProcessing.h"
#include "effects/WormholeFunnel.h"
#include "math/Vector3.h"
#include "timeline/Effect.h"

// A 50 x 50 grid of tumbling cubes on a funnel that plunges towards the viewer, coloured from
// "visual11" with colours sliding along the grid; a fan of faint blue rays and 1300 floating
// cubes around it. Everything glows.
class WormholeEffect : public Effect, public GlowScene {
public:
    static constexpr int kGridWidth = 50;
    static constexpr int kGridHeight = 50;
    static constexpr int kParticleCount = 1300;
    static constexpr int kPicturePixels = 65536;
    static constexpr int kRayCount = 140;

    WormholeEffect();
    ~WormholeEffect() override = default;
    WormholeEffect(const WormholeEffect&) = delete;
    WormholeEffect& operator=(const WormholeEffect&) = delete;

    void update() override;
    void render() override;

    void drawScene(float progress, float fade) override;

    static float gridCubeHalfSize(int row, int column, float progress);
    static float particleHalfSize(int index);

private:
    void drawGridCubes(const Vector3& light, float progress, float fade) const;
    void drawRays(float progress, float fade) const;
    void drawParticles(const Vector3& light, float progress, float fade) const;

    WormholeFunnel funnel_;
    float time_ = 0.0f;
};
