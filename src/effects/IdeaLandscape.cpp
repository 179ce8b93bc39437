/*
 * Builds the data of the opening scene: the cubes' paths, spins and colours, the camera paths, and
 * a terrain whose light is worked out ahead for each face. Random numbers are drawn for the cubes
 * alone, so the terrain and the camera are the same on every run whatever the generator's state.
 * Within the terrain the order is fixed: vertices, then the faces that point at them, then normals
 * and light computed from those faces.
 */
#include "effects/IdeaLandscape.h"

#include <cmath>

#include "effects/IdeaEffect.h"
#include "effects/PackedColour.h"
#include "timeline/Random.h"

namespace {

constexpr int kPictureRow = 256;
constexpr float kHalfTurn = 3.141592f;
constexpr float kSpinTurns = 11.0f;
constexpr float kTerrainSide = 18.0f;
constexpr float kTerrainEdge = -9.0f;
constexpr float kCentreWeight = 0.3333f;
const Vector3 kShadeDirection(1.0f, 3.0f, 2.0f);
const Vector3 kLight(2.0f, 1.0f, -1.0f);

// A remainder of 0 gives -0.5, 5000 gives 0 and 9999 gives 0.4999.
float signedFraction() { return static_cast<float>(kovaroRand() % 10000) * 0.0001f - 0.5f; }

// The first draw goes to z, the second to y, the third to x.
template <typename Draw> Vector3 randomVector(Draw draw) {
    // Three separate statements fix the order of the draws; as arguments of one constructor call
    // in parentheses, C++ would leave it open.
    const float z = draw();
    const float y = draw();
    const float x = draw();
    return Vector3(x, y, z);
}

// Reads four bytes per pixel and puts the first in the lowest bits, dropping the fourth: bytes 1,
// 2, 3 become 0x030201. The index isn't checked, so the caller must know the picture is large
// enough.
uint32_t packedPixel(const uint8_t* pixels, int index) {
    const uint8_t* const pixel = pixels + static_cast<size_t>(index) * 4;
    return static_cast<uint32_t>(pixel[0]) | static_cast<uint32_t>(pixel[1]) << 8 |
           static_cast<uint32_t>(pixel[2]) << 16;
}

// A fraction of 0.5 comes out as about 34.6, before drawParticle blends between two such vectors.
Vector3 randomSpin() { return randomVector(randomFraction) * 2.0f * kHalfTurn * kSpinTurns; }

void buildParticles(IdeaLandscape& landscape, const uint8_t* particlePicture) {
    // No seed: the generator is still in its start state, as for a seed of 1.
    landscape.particles.resize(IdeaEffect::kParticleCount);
    landscape.particleColour.resize(IdeaEffect::kParticleCount);
    for (int i = 0; i < IdeaEffect::kParticleCount; ++i) {
        IdeaLandscape::Particle& particle = landscape.particles[static_cast<size_t>(i)];
        particle.path.reserve(4);
        // The points scatter by up to 0.25 per axis around their centres, the last one by up to
        // 1.25, so the stream fans out at its end. The four points and two spins must be drawn in
        // this order to give the same scene.
        particle.path.addPoint(Vector3(3.0f, -2.0f, -11.0f) + randomVector(signedFraction) * 0.5f);
        particle.path.addPoint(Vector3(0.0f, 1.0f, -8.0f) + randomVector(signedFraction) * 0.5f);
        particle.path.addPoint(Vector3(0.0f, 1.0f, -1.0f) + randomVector(signedFraction) * 0.5f);
        particle.path.addPoint(Vector3(0.0f, 1.0f, 20.0f) + randomVector(signedFraction) * 2.5f);
        particle.spinStart = randomSpin();
        particle.spinEnd = randomSpin();
        landscape.particleColour[static_cast<size_t>(i)] =
            packedPixel(particlePicture, IdeaEffect::kFirstParticlePixel + i);
    }
}

// Both paths are evaluated at the same progress, so changing a point of one also changes the view
// direction at that moment.
void buildCameraPaths(IdeaLandscape& landscape) {
    landscape.eyePath.addPoint(Vector3(1.0f, 0.35f, -10.0f));
    landscape.eyePath.addPoint(Vector3(4.0f, 2.5f, -6.0f));
    landscape.eyePath.addPoint(Vector3(5.0f, 1.0f, 4.0f));
    landscape.targetPath.addPoint(Vector3(0.0f, 1.0f, 0.0f));
    landscape.targetPath.addPoint(Vector3(0.0f, 1.0f, -1.0f));
    landscape.targetPath.addPoint(Vector3(0.0f, 1.0f, 2.0f));
}

void buildTerrain(IdeaLandscape& landscape, const uint8_t* terrainPicture) {
    // Sized once, before vertexAt hands out pointers; resizing later could leave the faces
    // pointing at freed memory.
    landscape.vertices.resize(static_cast<size_t>(IdeaEffect::kGridWidth) * IdeaEffect::kGridDepth);
    const float stepX = kTerrainSide / static_cast<float>(IdeaEffect::kGridWidth);
    const float stepZ = kTerrainSide / static_cast<float>(IdeaEffect::kGridDepth);
    // The distance in grid steps from the centre to the corner at row 0, column 0, about 90.5.
    const float rim =
        std::sqrt(static_cast<float>((IdeaEffect::kGridWidth / 2) * (IdeaEffect::kGridWidth / 2) +
                                     (IdeaEffect::kGridDepth / 2) * (IdeaEffect::kGridDepth / 2)));
    for (int i = 0; i < IdeaEffect::kGridDepth; ++i) {
        for (int j = 0; j < IdeaEffect::kGridWidth; ++j) {
            const int di = i - IdeaEffect::kGridDepth / 2;
            const int dj = j - IdeaEffect::kGridWidth / 2;
            const float distance = std::sqrt(static_cast<float>(di * di + dj * dj));
            const float fi = static_cast<float>(i);
            const float fj = static_cast<float>(j);
            // The three waves sum to between -3 and 3, so the swell stays between 0.12 and 0.48
            // and the ground never dips below 0. The factor it is multiplied by is 1 at the centre
            // and 0 at the row 0, column 0 corner.
            const float swell =
                0.06f * (std::cos(0.75f * fj + 0.3f * fi) + std::sin(-0.55f * fj) + std::cos(0.6f * fi)) +
                0.3f;
            landscape.vertices[static_cast<size_t>(i * IdeaEffect::kGridWidth + j)].position = Vector3(
                kTerrainEdge + fj * stepX, (1.0f - distance / rim) * swell, kTerrainEdge + fi * stepZ);
        }
    }

    const int faceCount = 2 * (IdeaEffect::kGridWidth - 1) * (IdeaEffect::kGridDepth - 1);
    landscape.faces.resize(static_cast<size_t>(faceCount));
    landscape.faceColour.resize(static_cast<size_t>(faceCount));
    landscape.faceShade.resize(static_cast<size_t>(faceCount));
    landscape.faceLight.resize(static_cast<size_t>(faceCount));
    auto vertexAt = [&landscape](int row, int column) {
        return &landscape.vertices[static_cast<size_t>(row * IdeaEffect::kGridWidth + column)];
    };
    for (int i = 0; i < IdeaEffect::kGridDepth - 1; ++i) {
        for (int j = 0; j < IdeaEffect::kGridWidth - 1; ++j) {
            // Counts cells, 127 to a row, not vertices: row 1, column 0 is cell 127 and owns faces
            // 254 and 255.
            const size_t q = static_cast<size_t>(i * (IdeaEffect::kGridWidth - 1) + j);
            landscape.faces[2 * q] =
                MeshFace{vertexAt(i, j), vertexAt(i, j + 1), vertexAt(i + 1, j), Vector3()};
            landscape.faces[2 * q + 1] =
                MeshFace{vertexAt(i, j + 1), vertexAt(i + 1, j + 1), vertexAt(i + 1, j), Vector3()};
            const uint32_t colour = packedPixel(terrainPicture, (i % 256) * kPictureRow + (j % 256));
            landscape.faceColour[2 * q] = colour;
            landscape.faceColour[2 * q + 1] = colour;
        }
    }

    const float rimDistance = std::sqrt(162.0f);
    for (size_t f = 0; f < landscape.faces.size(); ++f) {
        MeshFace& face = landscape.faces[f];
        const Vector3& p0 = face.vertex0->position;
        const Vector3& p1 = face.vertex1->position;
        const Vector3& p2 = face.vertex2->position;
        // With this corner order the normals of level ground point down, (0, -1, 0). The two light
        // factors below count on that sign.
        Vector3 normal = (p0 - p1).cross(p0 - p2);
        normal.normalize();
        face.normal = normal;
        const Vector3 centre = (p0 + p1 + p2) * kCentreWeight;
        // Reaches 0 at two thirds of rimDistance, about 8.49 from the centre, and is held there,
        // since a negative value would turn positive when squared. At half that distance it is
        // 0.5, which leaves a quarter of the shade.
        float falloff = 1.0f - centre.length() / rimDistance * 1.5f;
        if (falloff < 0.0f) {
            falloff = 0.0f;
        }
        // On level ground at the centre this is -3 * 0.4 + 0.2 = -1. The level below multiplies it
        // by -1 * 0.7 + 0.2 = -0.5, giving 0.5: two negatives make the light positive, so flipping
        // the sign of one alone would turn such faces black.
        landscape.faceShade[f] = (kShadeDirection.dot(normal) * 0.4f + 0.2f) * falloff * falloff;
        // The light direction is fixed, so all of the face's light but the fade is known now.
        landscape.faceLight[f] = IdeaLandscape::FaceLight{
            (normal.dot(kLight) * 0.7f + 0.2f) * landscape.faceShade[f], packed::red(landscape.faceColour[f]),
            packed::green(landscape.faceColour[f]), packed::blue(landscape.faceColour[f])};
    }
}

}  // namespace

IdeaLandscape IdeaLandscape::build(const uint8_t* particlePicture, const uint8_t* terrainPicture) {
    IdeaLandscape landscape;
    buildParticles(landscape, particlePicture);
    buildCameraPaths(landscape);
    buildTerrain(landscape, terrainPicture);
    return landscape;
}

// No range check: row and column must both be from 0 to 127, and a column of 128 would quietly
// give the start of the next row.
const MeshVertex& IdeaLandscape::vertex(int row, int column) const {
    return vertices[static_cast<size_t>(row * IdeaEffect::kGridWidth + column)];
}
