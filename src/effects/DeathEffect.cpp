#include "effects/DeathEffect.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "effects/DrawingPrimitives.h"
#include "effects/EffectTimeline.h"
#include "effects/PackedColour.h"
#include "effects/TerrainGrid.h"
#include "gl/GLState.h"
#include "math/BezierCurve.h"
#include "math/Matrix3.h"
#include "timeline/Random.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kEffectName = "DeathEffect";
constexpr const char* kTerrainPicture = "visual3";
constexpr const char* kParticlePicture = "visual11";
constexpr const TimelineEffect& kOnTimeline = timelineEffect("death");

constexpr uint32_t kParticleSeed = 7;
constexpr float kParticleStartStep = 0.0030434784f;
constexpr float kParticleLife = 0.4f;
constexpr float kSpinScale = 13.0f;
constexpr float kPi = 3.141592f;
constexpr float kApproachEnd = 0.8f;
constexpr float kPlungeRate = 5.0000005f;
constexpr float kParticleHalfSize = 0.1f;

constexpr float kTerrainHalfSide = 5.0f;
constexpr float kFunnelDepth = 11.0f;
constexpr float kByteToUnitTerrain = 0.00390625f;
constexpr float kByteToUnitParticle = 0.003921569f;

const Vector3 kSink(0.0f, -10.0f, 0.0f);
const Vector3 kBelowSink(0.0f, -3.0f, 0.0f);
const Vector3 kParticleLight(1.0f, 1.0f, 0.0f);
const Vector3 kRayRoot(0.0f, -6.0f, 0.0f);

Vector3 drawFractions() {
    const float u1 = randomFraction();
    const float u2 = randomFraction();
    const float u3 = randomFraction();
    return Vector3(u3, u2, u1);
}

Vector3 scaled(const Vector3& v, float sx, float sy, float sz) {
    Matrix3 scale;
    scale.setScale(sx, sy, sz);
    return v * scale;
}

Vector3 drawSpin() { return drawFractions() * 2.0f * kPi * kSpinScale; }

std::size_t pixelsReadInRows(int lastRow, int lastColumn) {
    return static_cast<std::size_t>(lastRow) * TerrainGrid::kPictureWidth + lastColumn + 1;
}

}  // namespace

DeathEffect::DeathEffect() {
    const uint8_t* const terrainPixels =
        effectPicturePixels(kEffectName, kTerrainPicture, pixelsReadInRows(kGridDepth - 2, kGridWidth - 2));
    if (terrainPixels == nullptr) {
        return;
    }
    const uint8_t* const particlePixels =
        effectPicturePixels(kEffectName, kParticlePicture, kParticleColourOffset + kParticleCount);
    if (particlePixels == nullptr) {
        return;
    }
    particleColour_.resize(kParticleCount);
    for (int i = 0; i < kParticleCount; ++i) {
        particleColour_[i] = packed::fromPixels(particlePixels, kParticleColourOffset + i);
    }
    buildTerrain(terrainPixels);
    buildFaceLight();
    buildParticles();
    markBuilt();
}

void DeathEffect::buildParticles() {
    particles_.resize(kParticleCount);
    kovaroSrand(kParticleSeed);
    const Vector3 half(0.5f, 0.5f, 0.5f);
    for (int i = 0; i < kParticleCount; ++i) {
        DeathParticle& particle = particles_[i];
        const Vector3 a = drawFractions();
        particle.start = scaled(Vector3(a.x - 0.5f, a.y + 0.8f, a.z - 0.5f), 20.0f, 10.0f, 20.0f);
        const Vector3 b = drawFractions();
        particle.middle = scaled(Vector3(b.x - 0.5f, b.y + 0.3f, b.z - 0.5f), 1.1f, 2.0f, 1.1f);
        particle.sink = kSink;
        particle.startTangent = (drawFractions() - half) * 17.0f;
        particle.middleTangent = (drawFractions() - half) * 2.0f;
        particle.spinStart = drawSpin();
        particle.spinEnd = drawSpin();
        particle.startTime = static_cast<float>(i) * kParticleStartStep;
        particle.endTime = particle.startTime + kParticleLife;
        particle.scaleStart = 1.0f;
        particle.scaleEnd = 0.4f;
    }
}

void DeathEffect::buildTerrain(const uint8_t* terrainPixels) {
    vertices_.resize(kGridWidth * kGridDepth);
    const int axisRow = kGridDepth / 2;
    const int axisColumn = kGridWidth / 2;
    float z = -kTerrainHalfSide;
    for (int row = 0; row < kGridDepth; ++row) {
        float x = -kTerrainHalfSide;
        for (int column = 0; column < kGridWidth; ++column) {
            const int dr = row - axisRow;
            const int dc = column - axisColumn;
            float distance = std::sqrt(static_cast<float>(dr * dr + dc * dc));
            if (distance == 0.0f) {
                distance = kThroatAxisDistance;
            }
            vertices_[row * kGridWidth + column].position = Vector3(x, -kFunnelDepth / distance, z);
            x += 10.0f / static_cast<float>(kGridWidth);
        }
        z += 10.0f / static_cast<float>(kGridDepth);
    }

    faces_.resize(kFaceCount);
    TerrainGrid::triangulate(vertices_.data(), kGridWidth, kGridDepth, faces_.data());
    faceColour_.resize(kFaceCount);
    for (int row = 0; row + 1 < kGridDepth; ++row) {
        for (int column = 0; column + 1 < kGridWidth; ++column) {
            const int q = TerrainGrid::cellIndex(row, column, kGridWidth);
            const uint32_t colour = packed::fromPixels(terrainPixels, TerrainGrid::cellPixel(row, column));
            const Vector3 rgb = Vector3(packed::red(colour), packed::green(colour), packed::blue(colour)) *
                                kByteToUnitTerrain;
            faceColour_[2 * q] = rgb;
            faceColour_[2 * q + 1] = rgb;
        }
    }
}

void DeathEffect::buildFaceLight() {
    faceShade_.resize(kFaceCount);
    const float rimDistance = std::sqrt(50.0f);
    for (int j = 0; j < kFaceCount; ++j) {
        faceShade_[j] = TerrainGrid::shadeFace(faces_[j], rimDistance);
    }
}

void DeathEffect::update() { time_ = gTimer->demoTime(); }

void DeathEffect::render() {
    if (!isBuilt()) {
        return;
    }
    const float progress = effectProgress(time_, start(), end());
    const float fade = effectFade(progress, kOnTimeline.fade);
    renderWithGlow(*kOnTimeline.glow, *this, progress, fade);
    drawEffectWord(progress, fade, kOnTimeline.word);
}

const Vector3& DeathEffect::vertexPosition(int row, int column) const {
    return vertices_[row * kGridWidth + column].position;
}

float DeathEffect::rayStrength(float progress) {
    return (std::fabs(std::sin(30.0f * progress)) * 3.8f + std::cos(20.0f * progress)) * 0.1f + 0.6f;
}

bool DeathEffect::placeParticle(int index, float progress, Vector3& centre, float& halfSize) const {
    const DeathParticle& particle = particles_[index];
    const float t = (progress - particle.startTime) / (particle.endTime - particle.startTime);
    if (t < 0.0f || t > 1.0f) {
        return false;
    }
    BezierCurve curve;
    float scale = 1.0f;
    if (t < kApproachEnd) {
        curve.set(particle.start, particle.start + particle.startTangent,
                  particle.middle + particle.middleTangent, particle.middle);
        centre = curve.evaluate(1.25f * t);
    } else {
        // Slow start, then an accelerating fall into the throat.
        const float w = (t - kApproachEnd) * kPlungeRate;
        curve.set(particle.middle, particle.middle + particle.sink, particle.sink + kBelowSink,
                  particle.sink);
        centre = curve.evaluate(w * w * w);
        scale = 1.0f - w * particle.scaleStart + w * particle.scaleEnd;
    }
    halfSize = kParticleHalfSize * scale;
    return true;
}

void DeathEffect::drawScene(float progress, float fade) {
    const float p = progress;
    glLoadIdentity();
    Matrix3 lightTurn;
    lightTurn.setRotation(2.1f * p, 0.0f, 0.0f);
    Vector3 light = Vector3(-1.0f, 1.0f, 2.0f) * lightTurn;
    gluLookAt(-4.4 * p, 4.3 * p + 0.5, -4.7 - 2.0 * p, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0);

    GLState::disable(GLState::TEXTURES);
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::enable(GLState::DEPTH_MASK);
    GLState::disable(GLState::BLENDING);

    drawTerrain(light, fade);
    light.normalize();
    drawRing(light, p, fade);
    GLState::disable(GLState::DEPTH_MASK);
    const float strength = rayStrength(p);
    if (strength > 0.0f) {
        drawRays(p, fade, strength);
    }
    GLState::disable(GLState::BLENDING);
    drawParticles(p, fade);

    GLState::enable(GLState::TEXTURES);
    GLState::enable(GLState::DEPTH_MASK);
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::disable(GLState::BLENDING);
    // The glow's blur passes run under this blend function.
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void DeathEffect::drawTerrain(const Vector3& light, float fade) const {
    glBegin(GL_TRIANGLES);
    for (int j = 0; j < kFaceCount; ++j) {
        const MeshFace& triangle = faces_[j];
        const float value = (triangle.normal.dot(light) * 0.7f + 0.2f) * faceShade_[j] * fade;
        const Vector3 colour = faceColour_[j] * value;
        glColor3fv(&colour.x);
        glVertex3fv(&triangle.vertex0->position.x);
        glVertex3fv(&triangle.vertex1->position.x);
        glVertex3fv(&triangle.vertex2->position.x);
    }
    glEnd();
}

void DeathEffect::drawRing(const Vector3& light, float p, float fade) const {
    Matrix3 rotation;
    for (int j = 0; j < kRingCubeCount; ++j) {
        const float step = 0.4f * static_cast<float>(j);
        rotation.setRotation(step + 3.0f * p, step + 4.0f * p, step + 5.0f * p);
        const float angle = 2.0f * p + static_cast<float>(j) * 0.1963495f;
        const Vector3 centre(3.0f * std::sin(angle), 0.2f, 3.0f * std::cos(angle));
        drawShadedCube(centre, light, rotation, 0.1f, 0.1f, 0.4f, 0.6f, 0.3f, 0.23f, fade);
    }
}

void DeathEffect::drawRays(float p, float fade, float strength) const {
    GLState::enable(GLState::BLENDING);
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    GLState::disable(GLState::DEPTH_MASK);
    Matrix3 turn;
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < kRayCount; ++i) {
        const float fi = static_cast<float>(i);
        const float alpha = ((std::sin(0.7f * fi + 15.0f * p) + 1.0f) * 0.5f) * fade * strength * 0.4f;
        glColor4f(0.2f, 0.4f, 0.7f, alpha);
        glVertex3fv(&kRayRoot.x);
        turn.setRotation(0.0f, 0.6f * fi + 4.0f * p, 0.0f);
        const Vector3 top(std::cos(0.2f * fi + 16.0f * p) * 1.2f, 3.0f,
                          std::sin(0.2f * fi + 11.0f * p) * 1.2f);
        const Vector3 corner1 = top + Vector3(0.8f, 0.0f, 0.0f) * turn;
        const Vector3 corner2 = top + Vector3(-0.8f, 0.0f, 0.0f) * turn;
        glColor4f(0.0f, 0.0f, 0.0f, alpha);
        glVertex3fv(&corner1.x);
        glVertex3fv(&corner2.x);
    }
    glEnd();
    GLState::disable(GLState::BLENDING);
    GLState::enable(GLState::DEPTH_MASK);
}

void DeathEffect::drawParticles(float p, float fade) const {
    Matrix3 rotation;
    Vector3 centre;
    float halfSize = 0.0f;
    for (int i = 0; i < kParticleCount; ++i) {
        const uint32_t colour = particleColour_[i];
        const DeathParticle& particle = particles_[i];
        const Vector3 spin = particle.spinEnd * p + particle.spinStart * (1.0f - p);
        rotation.setRotation(spin.x, spin.y, spin.z);
        if (!placeParticle(i, p, centre, halfSize)) {
            continue;
        }
        GLState::disable(GLState::BLENDING);
        drawShadedCube(centre, kParticleLight, rotation, halfSize, 0.2f, 4.5f,
                       packed::red(colour) * kByteToUnitParticle, packed::green(colour) * kByteToUnitParticle,
                       packed::blue(colour) * kByteToUnitParticle, fade);
    }
}
