#include "effects/IdeaEffect.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "effects/DrawingPrimitives.h"
#include "effects/EffectTimeline.h"
#include "effects/PostProcessing.h"
#include "gl/GLState.h"
#include "math/Matrix3.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "timeline/Random.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kName = "IdeaEffect";
constexpr const char* kParticlePicture = "visual11";
constexpr const char* kTerrainPicture = "visual7";
constexpr const char* kSkyTexture = "Default";
constexpr const TimelineEffect& kOnTimeline = timelineEffect("idea");
constexpr int kPictureRow = 256;
constexpr int kTerrainPixelsRead = (IdeaEffect::kGridDepth - 2) * kPictureRow + IdeaEffect::kGridWidth - 1;

constexpr float kHalfTurn = 3.141592f;
constexpr float kSpinTurns = 11.0f;
constexpr float kTerrainSide = 18.0f;
constexpr float kTerrainEdge = -9.0f;
constexpr float kCentreWeight = 0.3333f;
constexpr float kColourScale = 256.0f;
const Vector3 kLight(2.0f, 1.0f, -1.0f);
const Vector3 kShadeDirection(1.0f, 3.0f, 2.0f);

constexpr float kSkyHalfSize = 6616.0f;
constexpr float kSkyRepeat = 2.0f;
constexpr float kSlabUnit = 0.2f;
constexpr float kSlabGrey = 0.2f;
constexpr float kParticleSpacing = 0.001f;
constexpr float kParticleDelay = 0.5f;
constexpr float kSolidHalfSize = 0.035f;
constexpr float kWireHalfSize = 0.02f;
constexpr float kWireAlpha = 0.1f;

float signedFraction() { return static_cast<float>(kovaroRand() % 10000) * 0.0001f - 0.5f; }

// The first draw goes to z, the second to y, the third to x.
template <typename Draw> Vector3 randomVector(Draw draw) {
    const float z = draw();
    const float y = draw();
    const float x = draw();
    return Vector3(x, y, z);
}

uint32_t packedPixel(const uint8_t* pixels, int index) {
    const uint8_t* const pixel = pixels + static_cast<size_t>(index) * 4;
    return static_cast<uint32_t>(pixel[0]) | static_cast<uint32_t>(pixel[1]) << 8 |
           static_cast<uint32_t>(pixel[2]) << 16;
}

float channel(uint32_t packed, int shift) { return static_cast<float>((packed >> shift) & 0xffu); }

Vector3 randomSpin() { return randomVector(randomFraction) * 2.0f * kHalfTurn * kSpinTurns; }

}  // namespace

IdeaEffect::IdeaEffect() {
    const uint8_t* const particlePicture =
        effectPicturePixels(kName, kParticlePicture, kFirstParticlePixel + kParticleCount);
    if (particlePicture == nullptr) {
        return;
    }
    const uint8_t* const terrainPicture = effectPicturePixels(kName, kTerrainPicture, kTerrainPixelsRead);
    if (terrainPicture == nullptr) {
        return;
    }
    buildParticles(particlePicture);
    buildCameraPaths();
    buildTerrain(terrainPicture);
    markBuilt();
}

void IdeaEffect::buildParticles(const uint8_t* particlePicture) {
    // No seed: the generator is still in its start state, as for a seed of 1.
    particles_.resize(kParticleCount);
    particleColour_.resize(kParticleCount);
    for (int i = 0; i < kParticleCount; ++i) {
        Particle& particle = particles_[static_cast<size_t>(i)];
        particle.path.reserve(4);
        particle.path.addPoint(Vector3(3.0f, -2.0f, -11.0f) + randomVector(signedFraction) * 0.5f);
        particle.path.addPoint(Vector3(0.0f, 1.0f, -8.0f) + randomVector(signedFraction) * 0.5f);
        particle.path.addPoint(Vector3(0.0f, 1.0f, -1.0f) + randomVector(signedFraction) * 0.5f);
        particle.path.addPoint(Vector3(0.0f, 1.0f, 20.0f) + randomVector(signedFraction) * 2.5f);
        particle.spinStart = randomSpin();
        particle.spinEnd = randomSpin();
        particleColour_[static_cast<size_t>(i)] = packedPixel(particlePicture, kFirstParticlePixel + i);
    }
}

void IdeaEffect::buildCameraPaths() {
    eyePath_.addPoint(Vector3(1.0f, 0.35f, -10.0f));
    eyePath_.addPoint(Vector3(4.0f, 2.5f, -6.0f));
    eyePath_.addPoint(Vector3(5.0f, 1.0f, 4.0f));
    targetPath_.addPoint(Vector3(0.0f, 1.0f, 0.0f));
    targetPath_.addPoint(Vector3(0.0f, 1.0f, -1.0f));
    targetPath_.addPoint(Vector3(0.0f, 1.0f, 2.0f));
}

void IdeaEffect::buildTerrain(const uint8_t* terrainPicture) {
    vertices_.resize(static_cast<size_t>(kGridWidth) * kGridDepth);
    const float stepX = kTerrainSide / static_cast<float>(kGridWidth);
    const float stepZ = kTerrainSide / static_cast<float>(kGridDepth);
    const float rim = std::sqrt(
        static_cast<float>((kGridWidth / 2) * (kGridWidth / 2) + (kGridDepth / 2) * (kGridDepth / 2)));
    for (int i = 0; i < kGridDepth; ++i) {
        for (int j = 0; j < kGridWidth; ++j) {
            const int di = i - kGridDepth / 2;
            const int dj = j - kGridWidth / 2;
            const float distance = std::sqrt(static_cast<float>(di * di + dj * dj));
            const float fi = static_cast<float>(i);
            const float fj = static_cast<float>(j);
            const float swell =
                0.06f * (std::cos(0.75f * fj + 0.3f * fi) + std::sin(-0.55f * fj) + std::cos(0.6f * fi)) +
                0.3f;
            vertices_[static_cast<size_t>(i * kGridWidth + j)].position = Vector3(
                kTerrainEdge + fj * stepX, (1.0f - distance / rim) * swell, kTerrainEdge + fi * stepZ);
        }
    }

    const int faceCount = 2 * (kGridWidth - 1) * (kGridDepth - 1);
    faces_.resize(static_cast<size_t>(faceCount));
    faceColour_.resize(static_cast<size_t>(faceCount));
    faceShade_.resize(static_cast<size_t>(faceCount));
    faceLight_.resize(static_cast<size_t>(faceCount));
    auto vertexAt = [this](int row, int column) {
        return &vertices_[static_cast<size_t>(row * kGridWidth + column)];
    };
    for (int i = 0; i < kGridDepth - 1; ++i) {
        for (int j = 0; j < kGridWidth - 1; ++j) {
            const size_t q = static_cast<size_t>(i * (kGridWidth - 1) + j);
            faces_[2 * q] = MeshFace{vertexAt(i, j), vertexAt(i, j + 1), vertexAt(i + 1, j), Vector3()};
            faces_[2 * q + 1] =
                MeshFace{vertexAt(i, j + 1), vertexAt(i + 1, j + 1), vertexAt(i + 1, j), Vector3()};
            const uint32_t colour = packedPixel(terrainPicture, (i % 256) * kPictureRow + (j % 256));
            faceColour_[2 * q] = colour;
            faceColour_[2 * q + 1] = colour;
        }
    }

    const float rimDistance = std::sqrt(162.0f);
    for (size_t f = 0; f < faces_.size(); ++f) {
        MeshFace& face = faces_[f];
        const Vector3& p0 = face.vertex0->position;
        const Vector3& p1 = face.vertex1->position;
        const Vector3& p2 = face.vertex2->position;
        Vector3 normal = (p0 - p1).cross(p0 - p2);
        normal.normalize();
        face.normal = normal;
        const Vector3 centre = (p0 + p1 + p2) * kCentreWeight;
        float falloff = 1.0f - centre.length() / rimDistance * 1.5f;
        if (falloff < 0.0f) {
            falloff = 0.0f;
        }
        faceShade_[f] = (kShadeDirection.dot(normal) * 0.4f + 0.2f) * falloff * falloff;
        // The light direction is fixed, so all of the face's light but the fade is known now.
        faceLight_[f] =
            FaceLight{(normal.dot(kLight) * 0.7f + 0.2f) * faceShade_[f], channel(faceColour_[f], 0),
                      channel(faceColour_[f], 8), channel(faceColour_[f], 16)};
    }
}

void IdeaEffect::update() { time_ = gTimer->demoTime(); }

void IdeaEffect::render() {
    if (!isBuilt()) {
        return;
    }
    const float progress = effectProgress(time_, start(), end());
    const float fade = effectFade(progress, kOnTimeline.fade);
    drawScene(progress, fade);
    drawEffectWord(progress, fade, kOnTimeline.word);
}

void IdeaEffect::drawScene(float progress, float fade) const {
    glLoadIdentity();
    const Vector3 eye = eyePath_.evaluate(progress);
    const Vector3 target = targetPath_.evaluate(progress);
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 1.0, 0.0);

    drawSky(fade);
    drawShadedSlab(Vector3(), kLight, kSlabUnit, 0.5f, 2.0f, kSlabGrey, kSlabGrey, kSlabGrey, fade);
    drawTerrain(fade);

    GLState::disable(GLState::TEXTURES);
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    GLState::enable(GLState::LINE_SMOOTH);
    for (int i = 0; i < kParticleCount; ++i) {
        const float t = progress + kParticleSpacing * static_cast<float>(i) - kParticleDelay;
        drawParticle(particles_[static_cast<size_t>(i)], t, particleColour_[static_cast<size_t>(i)], fade);
    }
    GLState::enable(GLState::DEPTH_MASK);
    GLState::disable(GLState::BLENDING);
}

void IdeaEffect::drawSky(float fade) const {
    GLState::enable(GLState::TEXTURES);
    GLState::disable(GLState::DEPTH_TESTING);
    GLState::disable(GLState::DEPTH_MASK);
    const float brightness = fade * fade;
    glColor3f(brightness, brightness, brightness);
    const Texture* const sky = gTextureManager->getTexture(kSkyTexture);
    glBindTexture(GL_TEXTURE_2D, sky != nullptr ? sky->getTextureId() : 0);
    glPushMatrix();
    drawTexturedCube(Vector3(), kSkyHalfSize, kSkyRepeat);
    glPopMatrix();
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::enable(GLState::DEPTH_MASK);
    GLState::disable(GLState::TEXTURES);
}

void IdeaEffect::drawTerrain(float fade) const {
    // The last grid cell's two faces stay undrawn: the batches stop two faces short.
    const int batches = 2 * kGridDepth - 4;
    for (int batch = 0; batch < batches; ++batch) {
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < kGridWidth; ++k) {
            const size_t f = static_cast<size_t>(batch * kGridWidth + k);
            const FaceLight& light = faceLight_[f];
            const float value = light.level * fade * 0.4f;
            glColor3f(value * light.red / kColourScale, value * light.green / kColourScale,
                      value * light.blue / kColourScale);
            const MeshFace& face = faces_[f];
            glVertex3fv(&face.vertex0->position.x);
            glVertex3fv(&face.vertex1->position.x);
            glVertex3fv(&face.vertex2->position.x);
        }
        glEnd();
    }
}

void IdeaEffect::drawParticle(const Particle& particle, float t, uint32_t colour, float fade) const {
    if (t > 1.0f || t < 0.0f) {
        return;
    }
    float localFade = 1.0f;
    if (t > 0.0f && t < 0.1f) {
        localFade = 10.0f * t;
    }
    if (t > 0.9f) {
        localFade = (1.0f - (t - 0.9f) * 9.999998f) * localFade;
    }
    const Vector3 position = particle.path.evaluate(t);
    const Vector3 angles = particle.spinStart * (1.0f - t) + particle.spinEnd * t;
    Matrix3 spin;
    spin.setRotation(angles.x, angles.y, angles.z);
    if (position.z > 0.0f) {
        GLState::disable(GLState::BLENDING);
        GLState::enable(GLState::DEPTH_MASK);
        drawShadedCube(position, kLight, spin, kSolidHalfSize * localFade, 0.4f, 2.0f,
                       channel(colour, 0) / kColourScale, channel(colour, 8) / kColourScale,
                       channel(colour, 16) / kColourScale, localFade * fade);
    } else {
        GLState::enable(GLState::BLENDING);
        GLState::disable(GLState::DEPTH_MASK);
        drawWireCube(position, spin, kWireHalfSize * localFade, 1.0f, 1.0f, 1.0f,
                     kWireAlpha * localFade * fade);
    }
}
