#pragma once

#include <cstdint>
#include <memory>

#include "effects/PostProcessing.h"
#include "math/Mesh.h"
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

    // Grid point (row, column).
    const MeshVertex& gridPoint(int row, int column) const;
    const Vector3& particle(int index) const { return particles[index]; }
    uint32_t pictureColour(int index) const { return pictureCopy[index]; }
    // Index into the picture copy of the colour grid point (row, column) shows at a progress.
    int gridColourIndex(int row, int column, float progress) const;
    static float gridCubeHalfSize(int row, int column, float progress);
    static float particleHalfSize(int index);

    float time = 0.0f;

private:
    void copyPicture(const uint8_t* pixels);
    void buildGrid();
    void buildParticles();
    void drawGridCubes(const Vector3& light, float progress, float fade) const;
    void drawRays(float progress, float fade) const;
    void drawParticles(const Vector3& light, float progress, float fade) const;

    std::unique_ptr<uint32_t[]> pictureCopy;
    std::unique_ptr<MeshVertex[]> vertices;
    int particleCount = kParticleCount;
    std::unique_ptr<Vector3[]> particles;
    int gridWidth = kGridWidth;
    int gridHeight = kGridHeight;
};
