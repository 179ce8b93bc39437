/*
 * Draws a slab on a terrain under a sky, with a stream of small cubes, all from a landscape built
 * once in the constructor. Per frame, update stores the demo time and render turns it into a
 * progress and a fade, which drive the camera, the cubes and the brightness. The order within the
 * scene matters: the sky goes first without depth, the solid parts fill the depth buffer, and the
 * cubes are then tested against it.
 */
#include "effects/IdeaEffect.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

#include "effects/DrawingPrimitives.h"
#include "effects/EffectTimeline.h"
#include "effects/PackedColour.h"
#include "effects/PostProcessing.h"
#include "gl/GLState.h"
#include "math/Matrix3.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kName = "IdeaEffect";
constexpr const char* kParticlePicture = "visual11";
constexpr const char* kTerrainPicture = "visual7";
constexpr const char* kSkyTexture = "Default";
constexpr const TimelineEffect& kOnTimeline = timelineEffect("idea");
constexpr int kPictureRow = 256;
// One more than the last pixel the terrain reads: the last cell is row 126, column 126, so 126 *
// 256 + 127 = 32383 pixels are needed.
constexpr int kTerrainPixelsRead = (IdeaEffect::kGridDepth - 2) * kPictureRow + IdeaEffect::kGridWidth - 1;

constexpr float kColourScale = 256.0f;
const Vector3 kLight(2.0f, 1.0f, -1.0f);

constexpr float kSkyHalfSize = 6616.0f;
constexpr float kSkyRepeat = 2.0f;
constexpr float kSlabUnit = 0.2f;
constexpr float kSlabGrey = 0.2f;
constexpr float kParticleSpacing = 0.001f;
constexpr float kParticleDelay = 0.5f;
constexpr float kSolidHalfSize = 0.035f;
constexpr float kWireHalfSize = 0.02f;
constexpr float kWireAlpha = 0.1f;

}  // namespace

// If either picture is missing, the constructor returns before markBuilt, and render then draws
// nothing. No random numbers are drawn in that case either.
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
    // The faces point into the vertex vector, so this assignment has to move the vectors; a copy
    // would leave the pointers on the old storage.
    landscape_ = IdeaLandscape::build(particlePicture, terrainPicture);
    markBuilt();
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
    const Vector3 eye = landscape_.eyePath.evaluate(progress);
    const Vector3 target = landscape_.targetPath.evaluate(progress);
    gluLookAt(eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0, 1.0, 0.0);

    drawSky(fade);
    drawShadedSlab(Vector3(), kLight, kSlabUnit, 0.5f, 2.0f, kSlabGrey, kSlabGrey, kSlabGrey, fade);
    drawTerrain(fade);

    GLState::disable(GLState::TEXTURES);
    // Set once for all cubes, since drawParticle merely switches blending on and off. The added
    // light of overlapping lines doesn't depend on the order they are drawn in.
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    GLState::enable(GLState::LINE_SMOOTH);
    for (int i = 0; i < kParticleCount; ++i) {
        // Cubes with a higher index are further ahead. At progress 0, cube 500 is just starting
        // and cube 1500 is finishing; cube 0 starts at progress 0.5.
        const float t = progress + kParticleSpacing * static_cast<float>(i) - kParticleDelay;
        drawParticle(landscape_.particles[static_cast<size_t>(i)], t,
                     landscape_.particleColour[static_cast<size_t>(i)], fade);
    }
    // The last cube drawn may have been a wireframe, which leaves depth writes off and blending
    // on; a later depth clear would have no effect with the mask off.
    GLState::enable(GLState::DEPTH_MASK);
    GLState::disable(GLState::BLENDING);
}

void IdeaEffect::drawSky(float fade) const {
    GLState::enable(GLState::TEXTURES);
    // The sky is drawn without depth, so whatever follows covers it however near or far it is.
    GLState::disable(GLState::DEPTH_TESTING);
    GLState::disable(GLState::DEPTH_MASK);
    // Squared, so the sky darkens faster than the slab: at a fade of 0.5 it is down to 0.25.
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
    // 252 batches of 128 faces make 32256 of the 32258 built. This relies on a square grid: with a
    // depth two or more above the width, the index would run past the last face.
    for (int batch = 0; batch < batches; ++batch) {
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < kGridWidth; ++k) {
            const size_t f = static_cast<size_t>(batch * kGridWidth + k);
            const IdeaLandscape::FaceLight& light = landscape_.faceLight[f];
            const float value = light.level * fade * 0.4f;
            glColor3f(value * light.red / kColourScale, value * light.green / kColourScale,
                      value * light.blue / kColourScale);
            const MeshFace& face = landscape_.faces[f];
            glVertex3fv(&face.vertex0->position.x);
            glVertex3fv(&face.vertex1->position.x);
            glVertex3fv(&face.vertex2->position.x);
        }
        glEnd();
    }
}

// t is the cube's own progress along its path. Near both ends localFade shrinks the cube and dims
// it together, so it grows in and dwindles away.
void IdeaEffect::drawParticle(const IdeaLandscape::Particle& particle, float t, uint32_t colour,
                              float fade) const {
    if (t > 1.0f || t < 0.0f) {
        return;
    }
    float localFade = 1.0f;
    // Rises over the first tenth: t = 0.05 gives 0.5.
    if (t > 0.0f && t < 0.1f) {
        localFade = 10.0f * t;
    }
    if (t > 0.9f) {
        // Falls over the last tenth in the same way: t = 0.95 gives about 0.5.
        localFade = (1.0f - (t - 0.9f) * 9.999998f) * localFade;
    }
    const Vector3 position = particle.path.evaluate(t);
    const Vector3 angles = particle.spinStart * (1.0f - t) + particle.spinEnd * t;
    Matrix3 spin;
    spin.setRotation(angles.x, angles.y, angles.z);
    // Both branches set blending and depth writes in full, because the cube before may have taken
    // the other one. Wireframes don't write depth, so a faint line can't hide what is drawn after
    // it.
    if (position.z > 0.0f) {
        GLState::disable(GLState::BLENDING);
        GLState::enable(GLState::DEPTH_MASK);
        drawShadedCube(position, kLight, spin, kSolidHalfSize * localFade, 0.4f, 2.0f,
                       packed::red(colour) / kColourScale, packed::green(colour) / kColourScale,
                       packed::blue(colour) / kColourScale, localFade * fade);
    } else {
        GLState::enable(GLState::BLENDING);
        GLState::disable(GLState::DEPTH_MASK);
        drawWireCube(position, spin, kWireHalfSize * localFade, 1.0f, 1.0f, 1.0f,
                     kWireAlpha * localFade * fade);
    }
}
