/*
 * Draws the paths effect from a ribbon prepared in the constructor. update only stores the demo
 * time; render derives progress and fade from it and hands this object to renderWithGlow, which
 * calls drawScene for the small capture and again for the full-size picture. Each call resamples
 * the curve into samples_, then draws the ribbon cubes and last the centre cubes, which need the
 * final ribbon rotation and the depth the ribbon has written.
 */
#include "effects/PathsEffect.h"

#include <GL/gl.h>

#include <cmath>

#include "effects/DrawingPrimitives.h"
#include "effects/EffectTimeline.h"
#include "effects/PackedColour.h"
#include "gl/GLState.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kEffectName = "PathsEffect";
constexpr const char* kPicture = "visual11";
constexpr const TimelineEffect& kOnTimeline = timelineEffect("paths");

constexpr float kByteToUnit = 1.0f / 255.0f;

constexpr float kCubeMinShade = 0.8f;
constexpr float kCubeMaxShade = 2.0f;
constexpr float kCentreMinShade = 0.2f;
constexpr float kCentreMaxShade = 0.4f;

}  // namespace

PathsEffect::PathsEffect() {
    // Asks for 7153 + 1260 = 8413 pixels, as far as PathsRibbon::build reads. On failure the
    // effect stays unbuilt and render returns at once.
    const uint8_t* const pixels = effectPicturePixels(kEffectName, kPicture, kColourOffset + kSampleCapacity);
    if (pixels == nullptr) {
        return;
    }
    // Sized once, since sampleCurve writes only what fits and never grows it. 1260 leaves room for
    // 21 points per segment, should rounding of u let one extra in.
    samples_.resize(kSampleCapacity);
    ribbon_ = PathsRibbon::build(pixels);
    markBuilt();
}

void PathsEffect::update() { time_ = gTimer->demoTime(); }

void PathsEffect::render() {
    if (!isBuilt()) {
        return;
    }
    const float progress = effectProgress(time_, start(), end());
    const float fade = effectFade(progress, kOnTimeline.fade);
    renderWithGlow(*kOnTimeline.glow, *this, progress, fade);
    drawEffectWord(progress, fade, kOnTimeline.word);
}

Matrix3 PathsEffect::tumble(float progress) {
    Matrix3 turn;
    turn.setRotation(-2.0f * progress, -1.5f * progress, 0.7f * progress);
    return turn;
}

float PathsEffect::cubeHalfSize(int index, float progress) {
    // Stays between 0.013 and 0.027, so it never reaches zero. A phase step of 0.57 per cube makes
    // one size wave about 11 cubes long.
    return std::cos(0.57f * static_cast<float>(index) + 36.0f * progress) * 0.007f + 0.02f;
}

void PathsEffect::drawScene(float progress, float fade) {
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.5f);
    ribbon_.sampleCurve(progress, samples_);

    GLState::enable(GLState::DEPTH_MASK);
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::disable(GLState::TEXTURES);
    const Vector3 light(1.0f, 2.0f, -1.0f);
    Matrix3 lastRotation;
    drawTinyCubes(light, progress, fade, lastRotation);

    // The centre cubes add light without writing depth: ribbon cubes in front hide them.
    GLState::disable(GLState::DEPTH_MASK);
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::enable(GLState::BLENDING);
    // renderWithGlow sets no blend function for a SetByScene glow such as kPathsGlow, so the pair
    // set here also governs the blur passes.
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    drawCentreCubes(light, lastRotation, progress, fade);
}

void PathsEffect::drawTinyCubes(const Vector3& light, float p, float fade, Matrix3& lastRotation) const {
    for (int k = 0; k < kCubeCount; ++k) {
        const float fk = static_cast<float>(k);
        // Overwritten for each cube; after the loop it holds the rotation of cube 1179, which the
        // centre cubes then share.
        lastRotation.setRotation(15.0f * p + 0.2f * fk, 12.0f * p - 0.03f * fk, 11.0f * p);
        const uint32_t colour = ribbon_.sampleColour[k];
        drawShadedCube(samples_[k], light, lastRotation, cubeHalfSize(k, p), kCubeMinShade, kCubeMaxShade,
                       packed::red(colour) * kByteToUnit, packed::green(colour) * kByteToUnit,
                       packed::blue(colour) * kByteToUnit, fade);
    }
}

void PathsEffect::drawCentreCubes(const Vector3& light, const Matrix3& rotation, float p, float fade) const {
    const float wobble = 0.6f * std::cos(17.0f * p);
    const Vector3 centre;
    for (int j = 0; j < kCentreCubeCount; ++j) {
        const float fj = static_cast<float>(j);
        // The turns accumulate: cube j is turned by j + 1 steps.
        glRotatef(10.0f, 1.0f, wobble, 0.0f);
        // From j = 0 to 9 the size grows from 0.04 to about 0.372 while the opacity factor falls
        // from 1 to 0.19, so the outer cubes are the faintest.
        drawShadedCube(centre, light, rotation, 0.0041f * fj * fj + 0.04f, kCentreMinShade, kCentreMaxShade,
                       0.2f, 0.7f, 0.7f, (1.0f - 0.09f * fj) * fade);
    }
}
