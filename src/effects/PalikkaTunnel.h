#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// What the palikka effect draws from, built once: the tunnel mapping tabulated per cell of the
// wall, the heights of its rows and a copy of the tunnel picture. A plain value, so that the
// effect and the tests of its tunnel build the same.
struct PalikkaTunnel {
    static constexpr int kColumns = 128;
    static constexpr int kRows = 80;
    static constexpr int kPictureBytes = 256 * 256 * 4;

    // Where a cell samples the tunnel texture at some progress.
    struct TexelCoordinates {
        int u;
        int v;
    };

    // The frame constants of the tunnel mapping.
    struct Scroll {
        int32_t depth;
        int32_t twist;
        float wave;  // progress * 16
    };

    std::vector<int32_t> distances;
    std::vector<int32_t> angles;
    // Height of each row of the wall in its own plane, row 0 at the bottom.
    std::array<float, kRows> rowHeights{};
    std::vector<uint8_t> picture;

    // Copies kPictureBytes from picture.
    static PalikkaTunnel build(const uint8_t* picture);

    static std::size_t cellIndex(int row, int column) {
        return static_cast<std::size_t>(row * kColumns + column);
    }
    static Scroll scrollAt(float progress);

    int32_t distance(int row, int column) const { return distances[cellIndex(row, column)]; }
    int32_t angle(int row, int column) const { return angles[cellIndex(row, column)]; }
    float rowY(int row) const { return rowHeights[static_cast<std::size_t>(row)]; }
    TexelCoordinates texelAt(std::size_t cell, const Scroll& scroll) const;
    TexelCoordinates texelAt(int row, int column, float progress) const;
};
