#pragma once

#include <cstdint>

#include "effects/LifeCreature.h"
#include "effects/LifeWorld.h"
#include "effects/PostProcessing.h"
#include "effects/TerrainGrid.h"
#include "math/Vector3.h"
#include "timeline/Effect.h"

// The last effect: a hilly terrain coloured from "visual11" with raised blocks and a dark slab
// at the origin; 400 creatures fly into the slab as cubes and leave it as growing tangles of
// lines. Only the creatures glow. At the end the credits picture fades in at the lower right.
class LifeEffect : public Effect, public GlowScene {
public:
    static constexpr int kCreatureCount = 400;
    static constexpr int kWalkLength = 256;
    static constexpr int kGridWidth = 64;
    static constexpr int kGridDepth = 64;
    static constexpr int kFaceCount = TerrainGrid::faceCount(kGridWidth, kGridDepth);
    static constexpr int kCreatureColourOffset = 47153;
    static constexpr int kBlockCount = 50;

    LifeEffect();
    ~LifeEffect() override = default;
    LifeEffect(const LifeEffect&) = delete;
    LifeEffect& operator=(const LifeEffect&) = delete;

    void update() override;
    void render() override;

    // The full-size picture: terrain, then creatures; the glow captures the creatures alone.
    void drawScene(float progress, float fade) override;
    void drawCaptureScene(float progress, float fade) override;
    // The credits picture at the lower right, drawn over the finished frame.
    void drawCredits(float progress) const;

    // Height of terrain vertex (row, column) before the blocks are raised.
    static float terrainHeight(int row, int column);
    // Opacity of the credits picture at a progress: off, a ramp up to 0.7, a ramp down, off.
    static float creditsAlpha(float progress);
    // True strictly inside the slab's box; line vertices there are left out.
    static bool insideSlab(const Vector3& v);

private:
    void drawTerrainLayer(float progress, float fade) const;
    void drawCreatureLayer(float progress, float fade) const;
    void drawCreature(const LifeCreature& creature, float progress, float fade, uint32_t colour) const;

    LifeWorld world_;
    float time_ = 0.0f;
};
