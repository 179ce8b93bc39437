#pragma once

#include "effects/PalikkaTunnel.h"
#include "timeline/Effect.h"

// A wall of 128 x 80 tiny tumbling cubes whose colours together show the tunnel picture: the
// texture "visual2" wrapped round an endless, twisting tube seen from inside, with "visual3"
// on a dim turning cube behind. The tunnel mapping is tabulated once, so a frame's per-cell
// work is integer arithmetic and one sine.
class PalikkaEffect : public Effect {
public:
    static constexpr int kColumns = PalikkaTunnel::kColumns;
    static constexpr int kRows = PalikkaTunnel::kRows;

    PalikkaEffect();
    ~PalikkaEffect() override = default;

    void update() override;
    void render() override;

private:
    void drawScene(float progress, float fade) const;
    void drawBackdrop(float progress, float fade) const;
    void drawWall(float progress, float fade) const;

    PalikkaTunnel tunnel_;
    float time_ = 0.0f;
};
