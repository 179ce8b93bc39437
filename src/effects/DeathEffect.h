#pragma once

#include <cstdint>

#include "effects/DeathFunnel.h"
#include "effects/PostProcessing.h"
#include "effects/TerrainGrid.h"
#include "math/Vector3.h"
#include "timeline/Effect.h"

// A 64 x 64 terrain bent into a funnel coloured from "visual3", a ring of dim cubes over it,
// blue rays rising from its throat and cubes coloured from "visual11" that fly in from above,
// gather over the mouth and plunge in. The frame glows under normal alpha blending.
class DeathEffect : public Effect, public GlowScene {
public:
    static constexpr int kGridWidth = 64;
    static constexpr int kGridDepth = 64;
    static constexpr int kFaceCount = TerrainGrid::faceCount(kGridWidth, kGridDepth);
    static constexpr int kParticleCount = 460;
    static constexpr int kParticleColourOffset = 27153;
    static constexpr int kRingCubeCount = 32;
    static constexpr int kRayCount = 40;
    // The axis vertex is 1 / 0 deep; it is put this far down instead, as deep as a vertex a
    // hundredth of a grid step from the axis would be.
    static constexpr float kThroatAxisDistance = 0.01f;

    DeathEffect();
    ~DeathEffect() override = default;
    DeathEffect(const DeathEffect&) = delete;
    DeathEffect& operator=(const DeathEffect&) = delete;

    void update() override;
    void render() override;

    void drawScene(float progress, float fade) override;

    // How strongly the rays shine at a progress, between 0.5 and 1.08.
    static float rayStrength(float progress);

private:
    void drawTerrain(const Vector3& light, float fade) const;
    void drawRing(const Vector3& light, float progress, float fade) const;
    void drawRays(float progress, float fade, float strength) const;
    void drawParticles(float progress, float fade) const;

    DeathFunnel funnel_;
    float time_ = 0.0f;
};
