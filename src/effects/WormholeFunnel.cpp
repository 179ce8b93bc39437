/*
 * Computes the data a funnel scene is drawn from: a packed picture, a grid whose depth grows
 * towards its middle, and randomly scattered points. build() fills the three vectors
 * independently, and only the scattered points draw random numbers. Afterwards gridPoint() and
 * gridColourIndex() read the grid, the latter turning a point's texture coordinates and the
 * progress into an index into the packed picture.
 */
#include "effects/WormholeFunnel.h"

#include <cmath>

#include "effects/PackedColour.h"
#include "effects/WormholeEffect.h"
#include "timeline/Random.h"

namespace {

constexpr float kFunnelScale = 8.4f;
// The throat itself would be infinitely deep; this puts it far behind the far plane.
constexpr float kThroatDepth = 100000000.0f;
constexpr uint32_t kParticleSeed = 17;
constexpr float kParticleSpread = 3.7f;

std::vector<uint32_t> packedPicture(const uint8_t* pixels) {
    std::vector<uint32_t> pictureCopy(WormholeEffect::kPicturePixels);
    for (int i = 0; i < WormholeEffect::kPicturePixels; ++i) {
        pictureCopy[i] = packed::fromPixels(pixels, i);
    }
    return pictureCopy;
}

std::vector<MeshVertex> funnelGrid() {
    std::vector<MeshVertex> vertices(WormholeEffect::kGridWidth * WormholeEffect::kGridHeight);
    const float width = static_cast<float>(WormholeEffect::kGridWidth);
    const float height = static_cast<float>(WormholeEffect::kGridHeight);
    float y = -1.0f;
    float v = 0.0f;
    for (int row = 0; row < WormholeEffect::kGridHeight; ++row) {
        // Whole-number offsets from the middle make d exactly 0 at row 25, column 25 and nowhere
        // else, so the test for the throat needs no tolerance.
        const int i = row - WormholeEffect::kGridHeight / 2;
        float x = -1.0f;
        float u = 0.0f;
        for (int column = 0; column < WormholeEffect::kGridWidth; ++column) {
            const int j = column - WormholeEffect::kGridWidth / 2;
            const float d = std::sqrt(static_cast<float>(i * i + j * j));
            // Depth falls with the square of the distance: 70.56 at d = 1, 17.64 at d = 2, about
            // 0.056 at the corner (0, 0).
            const float z = d != 0.0f ? kFunnelScale / (d * d) * kFunnelScale : kThroatDepth;
            MeshVertex& vertex = vertices[row * WormholeEffect::kGridWidth + column];
            vertex.position = Vector3(x, y, z);
            vertex.u = u;
            vertex.v = v;
            u += 1.0f / width;
            x += 2.0f / width;
        }
        y += 2.0f / height;
        v += 1.0f / width;
    }
    return vertices;
}

std::vector<Vector3> floatingCubes() {
    std::vector<Vector3> particles(WormholeEffect::kParticleCount);
    kovaroSrand(kParticleSeed);
    for (int n = 0; n < WormholeEffect::kParticleCount; ++n) {
        // Three separate statements fix the order of the draws; inside one argument list C++ would
        // leave it open, and compilers could place the cubes differently.
        const float a = static_cast<float>(kovaroRand() % 10000) * 0.0001f;
        const float b = static_cast<float>(kovaroRand() % 10000) * 0.0001f;
        const float c = static_cast<float>(kovaroRand() % 10000) * 0.0001f;
        // x and y run from -1.85 to just under 1.85, z from -2.22 to just under 1.48.
        particles[n] =
            Vector3((c - 0.5f) * kParticleSpread, (b - 0.5f) * kParticleSpread, (a - 0.6f) * kParticleSpread);
    }
    return particles;
}

}  // namespace

WormholeFunnel WormholeFunnel::build(const uint8_t* picture) {
    WormholeFunnel funnel;
    funnel.pictureCopy = packedPicture(picture);
    funnel.vertices = funnelGrid();
    funnel.particles = floatingCubes();
    return funnel;
}

const MeshVertex& WormholeFunnel::gridPoint(int row, int column) const {
    return vertices[row * WormholeEffect::kGridWidth + column];
}

int WormholeFunnel::gridColourIndex(int row, int column, float progress) const {
    const MeshVertex& point = gridPoint(row, column);
    // At progress 0.5, point (1, 1) has u = v = 0.02: 1.52 * 256 gives 389, which wraps to 133,
    // and v adds 1310, so the index is 1443. Progress must not be negative, because % would keep
    // the minus sign; the largest index is then 255 + 64225 = 64480.
    const int sliding = static_cast<int>((3.0f * progress + point.u) * 256.0f) % 256;
    return sliding + static_cast<int>(point.v * 65536.0f);
}
