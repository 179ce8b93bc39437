#pragma once

#include <cstdint>
#include <vector>

#include "effects/LifeCreature.h"
#include "math/Mesh.h"
#include "math/Vector3.h"

// What the life effect draws from, built once: the terrain with its raised blocks, each face's
// colour and shade, and the creatures with their colours. A plain value, so that the effect and
// the tests of its world build the same.
struct LifeWorld {
    std::vector<LifeCreature> creatures;
    std::vector<uint32_t> creatureColour;
    std::vector<MeshVertex> vertices;
    std::vector<MeshFace> faces;
    std::vector<float> faceShade;
    std::vector<uint32_t> faceColour;

    // The faces point into vertices: a built value is moved, never copied.
    LifeWorld() = default;
    LifeWorld(const LifeWorld&) = delete;
    LifeWorld& operator=(const LifeWorld&) = delete;
    LifeWorld(LifeWorld&&) = default;
    LifeWorld& operator=(LifeWorld&&) = default;

    // Seeds the random numbers itself for the blocks and again for the creatures, so draws made
    // before it change nothing; every colour comes from the one picture.
    static LifeWorld build(const uint8_t* pixels);

    const Vector3& vertexPosition(int row, int column) const;
};
