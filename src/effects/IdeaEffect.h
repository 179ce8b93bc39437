#pragma once

#include <cstdint>
#include <vector>

#include "effects/PointPath.h"
#include "math/Mesh.h"
#include "math/Vector3.h"
#include "timeline/Effect.h"

// The opening: a dark slab on a rolling terrain coloured from "visual7" under a textured sky,
// with 1600 small cubes streaming over it along their own curves, faint wireframes until they
// cross z = 0 and solid cubes coloured from "visual11" after. It draws the demo's first random
// numbers, so it must be constructed before anything else draws.
class IdeaEffect : public Effect {
public:
    static constexpr int kGridWidth = 128;
    static constexpr int kGridDepth = 128;
    static constexpr int kParticleCount = 1600;
    static constexpr int kFirstParticlePixel = 17153;

    struct Particle {
        PointPath path;
        Vector3 spinStart;
        Vector3 spinEnd;
    };

    IdeaEffect();
    ~IdeaEffect() override = default;

    void update() override;
    void render() override;

    const PointPath& getEyePath() const { return eyePath_; }
    const PointPath& getTargetPath() const { return targetPath_; }
    const Particle& getParticle(int index) const { return particles_[static_cast<size_t>(index)]; }
    uint32_t getParticleColour(int index) const { return particleColour_[static_cast<size_t>(index)]; }
    const MeshVertex& getVertex(int row, int column) const {
        return vertices_[static_cast<size_t>(row * kGridWidth + column)];
    }
    const MeshFace& getFace(int index) const { return faces_[static_cast<size_t>(index)]; }
    float getFaceShade(int index) const { return faceShade_[static_cast<size_t>(index)]; }
    uint32_t getFaceColour(int index) const { return faceColour_[static_cast<size_t>(index)]; }
    int getFaceCount() const { return static_cast<int>(faces_.size()); }

private:
    struct FaceLight {
        float level;  // everything but the fade: light term times the precomputed shade
        float red;
        float green;
        float blue;
    };

    void buildParticles(const uint8_t* particlePicture);
    void buildCameraPaths();
    void buildTerrain(const uint8_t* terrainPicture);
    void drawScene(float progress, float fade) const;
    void drawSky(float fade) const;
    void drawTerrain(float fade) const;
    void drawParticle(const Particle& particle, float t, uint32_t colour, float fade) const;

    PointPath targetPath_;
    PointPath eyePath_;
    std::vector<MeshVertex> vertices_;
    std::vector<MeshFace> faces_;
    std::vector<float> faceShade_;
    std::vector<uint32_t> faceColour_;
    std::vector<FaceLight> faceLight_;
    std::vector<Particle> particles_;
    std::vector<uint32_t> particleColour_;
    float time_ = 0.0f;
};
