/*
 * Tabulates a fixed-point angle and reciprocal distance for each cell of the wall, and turns them
 * into texture coordinates for a given progress. build fills the tables, the row heights and the
 * picture copy; after that scrollAt yields a frame's constants and texelAt combines them with one
 * cell's entries. texelAt reads only the tables and the scroll, so cells can be looked up in any
 * order.
 */
#include "effects/PalikkaTunnel.h"

#include <cmath>

namespace {

constexpr double kAngleScale = 65536.0;
constexpr double kTunnelRadius = 40.0;
constexpr double kDistanceScale = 256.0;
constexpr float kWallBottom = -0.75f;
// Added in double and stored as float at each row, so the heights drift as they always have.
constexpr double kRowStep = 1.5 / 80.0;

// Truncates toward zero into a signed 32-bit integer.
int32_t trunc32(double value) { return static_cast<int32_t>(value); }

void buildTables(PalikkaTunnel& tunnel) {
    const int columns = PalikkaTunnel::kColumns;
    const int rows = PalikkaTunnel::kRows;
    tunnel.distances.resize(static_cast<size_t>(columns) * rows);
    tunnel.angles.resize(static_cast<size_t>(columns) * rows);
    size_t i = 0;
    for (int y = -rows / 2; y < rows / 2; ++y) {
        for (int x = -columns / 2; x < columns / 2; ++x, ++i) {
            // cos(a) / x equals 1 / radius, positive on both sides of the centre: in row y = 0, x
            // = 1 stores 10240 and x = -64 stores 160.
            const double a = std::atan2(static_cast<double>(y), static_cast<double>(x));
            tunnel.angles[i] = trunc32(a * kAngleScale);
            // The centre column has no distance of its own; it takes its right neighbour's below.
            tunnel.distances[i] = x == 0 ? 0 : trunc32(std::cos(a) * kTunnelRadius / x * kDistanceScale);
        }
    }
    // Runs after the main loop because it reads the right neighbour, which must already be filled.
    for (int row = 0; row < rows; ++row) {
        tunnel.distances[PalikkaTunnel::cellIndex(row, columns / 2)] =
            tunnel.distances[PalikkaTunnel::cellIndex(row, columns / 2 + 1)];
    }
}

void buildRowHeights(PalikkaTunnel& tunnel) {
    float rowY = kWallBottom;
    for (float& height : tunnel.rowHeights) {
        height = rowY;
        rowY = static_cast<float>(rowY + kRowStep);
    }
}

}  // namespace

PalikkaTunnel PalikkaTunnel::build(const uint8_t* picture) {
    PalikkaTunnel tunnel;
    buildTables(tunnel);
    buildRowHeights(tunnel);
    tunnel.picture.assign(picture, picture + kPictureBytes);
    return tunnel;
}

PalikkaTunnel::Scroll PalikkaTunnel::scrollAt(float progress) {
    return Scroll{trunc32(progress * -6400.0), trunc32(progress * -1280.0), progress * 16.0f};
}

PalikkaTunnel::TexelCoordinates PalikkaTunnel::texelAt(size_t cell, const Scroll& scroll) const {
    const int32_t d = distances[cell];
    const int32_t t = angles[cell];
    // The mask wraps negative values into 0..255 too. At progress 0.5 depth is -3200, so d = 160
    // gives 3360 >> 1 = 1680 and u = 144.
    const int u = ((d - scroll.depth) >> 1) & 255;
    // After the shift by 9 this sine moves v by up to about 128 texels either way.
    const int32_t k = trunc32(std::sin(d * 0.001 + scroll.wave) * -65535.0);
    const int v = ((t - k - scroll.twist) >> 9) & 255;
    return TexelCoordinates{u, v};
}

PalikkaTunnel::TexelCoordinates PalikkaTunnel::texelAt(int row, int column, float progress) const {
    return texelAt(cellIndex(row, column), scrollAt(progress));
}
