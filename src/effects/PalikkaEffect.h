#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "timeline/Effect.h"

// A wall of 128 x 80 tiny tumbling cubes whose colours together show the tunnel picture: the
// texture "visual2" wrapped round an endless, twisting tube seen from inside, with "visual3"
// on a dim turning cube behind. The tunnel mapping is tabulated once, so a frame's per-cell
// work is integer arithmetic and one sine.
class PalikkaEffect : public Effect {
public:
    static constexpr int kColumns = 128;
    static constexpr int kRows = 80;
    static constexpr int kPictureBytes = 256 * 256 * 4;

    // Where a cell samples the tunnel texture at some progress.
    struct TexelCoordinates {
        int u;
        int v;
    };

    PalikkaEffect();
    ~PalikkaEffect() override = default;

    void update() override;
    void render() override;

    int32_t getDistance(int row, int column) const { return distances_[cellIndex(row, column)]; }
    int32_t getAngle(int row, int column) const { return angles_[cellIndex(row, column)]; }
    // Height of a row of the wall in its own plane, row 0 at the bottom.
    float getRowY(int row) const { return rowYs_[static_cast<std::size_t>(row)]; }
    const std::vector<uint8_t>& getPixels() const { return pixels_; }
    TexelCoordinates texelAt(int row, int column, float progress) const;

private:
    // The frame constants of the tunnel mapping.
    struct Scroll {
        int32_t depth;
        int32_t twist;
        float wave;  // progress * 16
    };

    static std::size_t cellIndex(int row, int column) {
        return static_cast<std::size_t>(row * kColumns + column);
    }
    static Scroll scrollAt(float progress);
    TexelCoordinates texelAt(std::size_t cell, const Scroll& scroll) const;
    void buildTables();
    void buildRowHeights();
    void drawScene(float progress, float fade) const;
    void drawBackdrop(float progress, float fade) const;
    void drawWall(float progress, float fade) const;

    std::vector<int32_t> distances_;
    std::vector<int32_t> angles_;
    std::array<float, kRows> rowYs_{};
    std::vector<uint8_t> pixels_;
    float time_ = 0.0f;
};
