#pragma once

#include <cstdint>
#include <vector>

#include "effects/DeathParticle.h"
#include "math/Mesh.h"
#include "math/Vector3.h"

// What the death effect draws from, built once: the terrain bent into a funnel with each
// face's colour and shade, and the cubes that fly into it with their colours. A plain value, so
// that the effect and the tests of its funnel build the same.
struct DeathFunnel {
    std::vector<MeshVertex> vertices;
    std::vector<MeshFace> faces;
    std::vector<float> faceShade;
    std::vector<Vector3> faceColour;
    std::vector<uint32_t> particleColour;
    std::vector<DeathParticle> particles;

    // The faces point into vertices: a built value is moved, never copied.
    DeathFunnel() = default;
    DeathFunnel(const DeathFunnel&) = delete;
    DeathFunnel& operator=(const DeathFunnel&) = delete;
    DeathFunnel(DeathFunnel&&) = default;
    DeathFunnel& operator=(DeathFunnel&&) = default;

    // Seeds the random numbers itself, so draws made before it change nothing; the face colours
    // come from the terrain picture, the cubes' from the particle picture's pixels from
    // DeathEffect::kParticleColourOffset on.
    static DeathFunnel build(const uint8_t* terrainPixels, const uint8_t* particlePixels);

    const Vector3& vertexPosition(int row, int column) const;
    // Where particle index is at a progress and its half size; false while it is not flying.
    bool placeParticle(int index, float progress, Vector3& centre, float& halfSize) const;
};
