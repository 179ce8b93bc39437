/*
 * Turns a flat grid into a funnel, colours and shades its faces and scatters the cubes that fall
 * into it, then works out where a cube is at a given progress. The build steps depend on each
 * other: the faces point at the vertices, and the shading reads the finished faces. A cube's place
 * follows from its stored curve data and the progress alone, so a moment can be drawn without
 * playing the ones before it.
 */
#include "effects/DeathFunnel.h"

#include <cmath>

#include "effects/DeathEffect.h"
#include "effects/PackedColour.h"
#include "effects/RandomDraws.h"
#include "effects/TerrainGrid.h"
#include "math/BezierCurve.h"
#include "timeline/Random.h"

namespace {

constexpr uint32_t kParticleSeed = 7;
// Start times climb by this step, from 0 for the first cube to about 1.397 for the last of the
// 460.
constexpr float kParticleStartStep = 0.0030434784f;
constexpr float kParticleLife = 0.4f;
constexpr float kSpinScale = 13.0f;
constexpr float kPi = 3.141592f;
constexpr float kApproachEnd = 0.8f;
// Stretches the last fifth of a flight, 0.8 to 1, to a full 0 to 1 for the plunge.
constexpr float kPlungeRate = 5.0000005f;
constexpr float kParticleHalfSize = 0.1f;
constexpr float kTerrainHalfSide = 5.0f;
constexpr float kFunnelDepth = 11.0f;
constexpr float kByteToUnitTerrain = 0.00390625f;
const Vector3 kSink(0.0f, -10.0f, 0.0f);
const Vector3 kBelowSink(0.0f, -3.0f, 0.0f);

Vector3 drawSpin() { return randomFractions() * 2.0f * kPi * kSpinScale; }

// The order of the draws fixes the scene: adding, removing or swapping one changes that cube and
// the ones after it.
std::vector<DeathParticle> fallingCubes() {
    std::vector<DeathParticle> particles(DeathEffect::kParticleCount);
    kovaroSrand(kParticleSeed);
    const Vector3 half(0.5f, 0.5f, 0.5f);
    for (int i = 0; i < DeathEffect::kParticleCount; ++i) {
        DeathParticle& particle = particles[i];
        const Vector3 a = randomFractions();
        // Fractions of 0.5 in all three give (0, 13, 0): centred on the axis in x and z, and well
        // above the mouth.
        particle.start = scaledBy(Vector3(a.x - 0.5f, a.y + 0.8f, a.z - 0.5f), 20.0f, 10.0f, 20.0f);
        const Vector3 b = randomFractions();
        particle.middle = scaledBy(Vector3(b.x - 0.5f, b.y + 0.3f, b.z - 0.5f), 1.1f, 2.0f, 1.1f);
        particle.sink = kSink;
        particle.startTangent = (randomFractions() - half) * 17.0f;
        particle.middleTangent = (randomFractions() - half) * 2.0f;
        particle.spinStart = drawSpin();
        particle.spinEnd = drawSpin();
        particle.startTime = static_cast<float>(i) * kParticleStartStep;
        particle.endTime = particle.startTime + kParticleLife;
        particle.scaleStart = 1.0f;
        particle.scaleEnd = 0.4f;
    }
    return particles;
}

void bendTerrain(DeathFunnel& funnel, const uint8_t* terrainPixels) {
    funnel.vertices.resize(DeathEffect::kGridWidth * DeathEffect::kGridDepth);
    const int axisRow = DeathEffect::kGridDepth / 2;
    const int axisColumn = DeathEffect::kGridWidth / 2;
    float z = -kTerrainHalfSide;
    for (int row = 0; row < DeathEffect::kGridDepth; ++row) {
        float x = -kTerrainHalfSide;
        for (int column = 0; column < DeathEffect::kGridWidth; ++column) {
            const int dr = row - axisRow;
            const int dc = column - axisColumn;
            float distance = std::sqrt(static_cast<float>(dr * dr + dc * dc));
            // The vertex at row 32, column 32 has distance 0 and would divide by zero. With 0.01
            // instead it lies at -1100, while its direct neighbours at distance 1 lie at -11 and
            // the corner at row 0, column 0 at about -0.24.
            if (distance == 0.0f) {
                distance = DeathEffect::kThroatAxisDistance;
            }
            funnel.vertices[row * DeathEffect::kGridWidth + column].position =
                Vector3(x, -kFunnelDepth / distance, z);
            // The step is 0.15625, which a float holds exactly, so the running sum reaches exactly
            // 0 at column 32 and the funnel's axis stands at x = 0.
            x += 10.0f / static_cast<float>(DeathEffect::kGridWidth);
        }
        z += 10.0f / static_cast<float>(DeathEffect::kGridDepth);
    }

    funnel.faces.resize(DeathEffect::kFaceCount);
    // The faces keep pointers to these vertices, so the vertex vector must have its final size
    // before this call and must not be resized after it.
    TerrainGrid::triangulate(funnel.vertices.data(), DeathEffect::kGridWidth, DeathEffect::kGridDepth,
                             funnel.faces.data());
    funnel.faceColour.resize(DeathEffect::kFaceCount);
    for (int row = 0; row + 1 < DeathEffect::kGridDepth; ++row) {
        for (int column = 0; column + 1 < DeathEffect::kGridWidth; ++column) {
            const int q = TerrainGrid::cellIndex(row, column, DeathEffect::kGridWidth);
            const uint32_t colour = packed::fromPixels(terrainPixels, TerrainGrid::cellPixel(row, column));
            const Vector3 rgb = Vector3(packed::red(colour), packed::green(colour), packed::blue(colour)) *
                                kByteToUnitTerrain;
            // Both triangles of a cell share one picture pixel, which gives each cell a single
            // flat colour.
            funnel.faceColour[2 * q] = rgb;
            funnel.faceColour[2 * q + 1] = rgb;
        }
    }
}

void lightFaces(DeathFunnel& funnel) {
    funnel.faceShade.resize(DeathEffect::kFaceCount);
    // The distance from the centre to the grid's corner at (-5, -5), about 7.07.
    const float rimDistance = std::sqrt(50.0f);
    for (int j = 0; j < DeathEffect::kFaceCount; ++j) {
        funnel.faceShade[j] = TerrainGrid::shadeFace(funnel.faces[j], rimDistance);
    }
}

}  // namespace

DeathFunnel DeathFunnel::build(const uint8_t* terrainPixels, const uint8_t* particlePixels) {
    DeathFunnel funnel;
    funnel.particleColour.resize(DeathEffect::kParticleCount);
    for (int i = 0; i < DeathEffect::kParticleCount; ++i) {
        funnel.particleColour[i] = packed::fromPixels(particlePixels, DeathEffect::kParticleColourOffset + i);
    }
    bendTerrain(funnel, terrainPixels);
    lightFaces(funnel);
    funnel.particles = fallingCubes();
    // Handing the value out moves the vectors at most, which keeps their storage in place and the
    // face pointers valid.
    return funnel;
}

const Vector3& DeathFunnel::vertexPosition(int row, int column) const {
    return vertices[row * DeathEffect::kGridWidth + column].position;
}

// The flight has two curves that meet at the middle point, so the cube doesn't jump when it
// changes over at t = 0.8. On false, centre and halfSize are left as they were.
bool DeathFunnel::placeParticle(int index, float progress, Vector3& centre, float& halfSize) const {
    const DeathParticle& particle = particles[index];
    // Needs endTime to differ from startTime; fallingCubes sets them 0.4 apart, so a cube that
    // starts at 0.2 is halfway at progress 0.4.
    const float t = (progress - particle.startTime) / (particle.endTime - particle.startTime);
    if (t < 0.0f || t > 1.0f) {
        return false;
    }
    BezierCurve curve;
    float scale = 1.0f;
    if (t < kApproachEnd) {
        curve.set(particle.start, particle.start + particle.startTangent,
                  particle.middle + particle.middleTangent, particle.middle);
        // 1.25 is 1 / 0.8, so the approach runs its whole curve: t = 0.4 is its halfway point.
        centre = curve.evaluate(1.25f * t);
    } else {
        // Slow start, then an accelerating fall into the throat.
        const float w = (t - kApproachEnd) * kPlungeRate;
        // The sink serves twice, as the end point and as the offset that pulls the curve straight
        // down from the middle point.
        curve.set(particle.middle, particle.middle + particle.sink, particle.sink + kBelowSink,
                  particle.sink);
        // Cubing w holds the cube back at first: halfway through the plunge, w = 0.5 is only 0.125
        // along the curve.
        centre = curve.evaluate(w * w * w);
        // With the stored scales of 1 and 0.4, w = 0.5 gives 0.7 and so a half size of 0.07.
        scale = 1.0f - w * particle.scaleStart + w * particle.scaleEnd;
    }
    halfSize = kParticleHalfSize * scale;
    return true;
}
