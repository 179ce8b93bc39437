#pragma once

#include <cstdint>
#include <vector>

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
    const Vector3& particle(int index) const { return particles_[index]; }
    uint32_t pictureColour(int index) const { return pictureCopy_[index]; }
    // Index into the picture copy of the colour grid point (row, column) shows at a progress.
    int gridColourIndex(int row, int column, float progress) const;
    static float gridCubeHalfSize(int row, int column, float progress);
    static float particleHalfSize(int index);

private:
    void copyPicture(const uint8_t* pixels);
    void buildGrid();
    void buildParticles();
    void drawGridCubes(const Vector3& light, float progress, float fade) const;
    void drawRays(float progress, float fade) const;
    void drawParticles(const Vector3& light, float progress, float fade) const;

    std::vector<uint32_t> pictureCopy_;
    std::vector<MeshVertex> vertices_;
    std::vector<Vector3> particles_;
    float time_ = 0.0f;
};
