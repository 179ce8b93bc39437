#pragma once

#include <cstdint>
#include <vector>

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

    // A falling streak: its foot moves from upper to lower over the effect's window.
    struct Streak {
        Vector3 lower;
        Vector3 upper;
    };

    BoxworldEffect();
    ~BoxworldEffect() override = default;

    void update() override;
    void render() override;

    // The lattice and its streaks as one scene; the glow draws it twice a frame.
    void drawScene(float progress, float fade) override;

    const Vector3& getBoxPosition(int index) const { return boxPositions_[static_cast<size_t>(index)]; }
    uint32_t getBoxColour(int index) const { return boxColours_[static_cast<size_t>(index)]; }
    const Streak& getStreak(int index) const { return streaks_[static_cast<size_t>(index)]; }

private:
    void buildLattice();
    void buildStreaks();
    void drawBoxes(float progress, float fade) const;
    void drawStreaks(float progress, float fade) const;

    std::vector<Vector3> boxPositions_;
    std::vector<uint32_t> boxColours_;
    std::vector<Streak> streaks_;
    float time_ = 0.0f;
};
