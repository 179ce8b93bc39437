#pragma once

#include <cstdint>
#include <vector>

#include "math/Mesh.h"
#include "math/Vector3.h"

// What the wormhole effect draws from, built once: a packed copy of the colour picture, the
// funnel's grid points and the floating cubes. A plain value, so that the effect and the tests
// of its funnel build the same.
struct WormholeFunnel {
    std::vector<uint32_t> pictureCopy;
    std::vector<MeshVertex> vertices;
    std::vector<Vector3> particles;

    // Seeds the random numbers itself, so draws made before it change nothing.
    static WormholeFunnel build(const uint8_t* picture);

    // Grid point (row, column).
    const MeshVertex& gridPoint(int row, int column) const;
    // Index into the picture copy of the colour grid point (row, column) shows at a progress.
    int gridColourIndex(int row, int column, float progress) const;
};
