#pragma once

#include <cstdint>
#include <vector>

#include "effects/PointPath.h"
#include "math/Mesh.h"
#include "math/Vector3.h"

// What the idea effect draws from, built once: the streaming cubes with their curves, spins and
// colours, the camera's two paths, and the terrain with each face's colour, shade and fixed
// light. A plain value, so that the effect and the tests of its landscape build the same.
struct IdeaLandscape {
    struct Particle {
        PointPath path;
        Vector3 spinStart;
        Vector3 spinEnd;
    };

    struct FaceLight {
        float level;  // everything but the fade: light term times the precomputed shade
        float red;
        float green;
        float blue;
    };

    std::vector<Particle> particles;
    std::vector<uint32_t> particleColour;
    PointPath eyePath;
    PointPath targetPath;
    std::vector<MeshVertex> vertices;
    std::vector<MeshFace> faces;
    std::vector<float> faceShade;
    std::vector<uint32_t> faceColour;
    std::vector<FaceLight> faceLight;

    // The faces point into vertices: a built value is moved, never copied.
    IdeaLandscape() = default;
    IdeaLandscape(const IdeaLandscape&) = delete;
    IdeaLandscape& operator=(const IdeaLandscape&) = delete;
    IdeaLandscape(IdeaLandscape&&) = default;
    IdeaLandscape& operator=(IdeaLandscape&&) = default;

    // The cubes take the random numbers as the generator stands (the demo's first draws: the
    // effect seeds nothing); their colours come from the particle picture's pixels from
    // IdeaEffect::kFirstParticlePixel on, the faces' from the terrain picture.
    static IdeaLandscape build(const uint8_t* particlePicture, const uint8_t* terrainPicture);

    // Terrain vertex (row, column).
    const MeshVertex& vertex(int row, int column) const;
};
