/*
 * Draws a funnel of tumbling cubes, a fan of rays and a cloud of floating cubes, all animated by
 * one progress value. The constructor builds the funnel data and marks the effect built only when
 * the picture is there; update() stores the time, and render() turns it into progress and fade and
 * passes itself as the scene to the glow pass. drawScene() sets up matrix, depth state and light
 * before the three draw methods, which rely on that state and only read the funnel.
 */
#include "effects/WormholeEffect.h"

#include <GL/gl.h>

#include <cmath>

#include "effects/DrawingPrimitives.h"
#include "effects/EffectTimeline.h"
#include "effects/PackedColour.h"
#include "gl/GLState.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kEffectName = "WormholeEffect";
constexpr const char* kPicture = "visual11";
constexpr const TimelineEffect& kOnTimeline = timelineEffect("wormhole");

constexpr int kParticleColourOffset = 26197;
constexpr float kByteToUnit = 0.003921569f;

constexpr float kGridMinShade = 0.21f;
constexpr float kParticleMinShade = 0.1f;
constexpr float kMaxShade = 1.0f;

}  // namespace

WormholeEffect::WormholeEffect() {
    const uint8_t* const pixels = effectPicturePixels(kEffectName, kPicture, kPicturePixels);
    // Without the picture the funnel stays empty and the effect unbuilt; render() then returns
    // before anything can index the empty vectors.
    if (pixels == nullptr) {
        return;
    }
    funnel_ = WormholeFunnel::build(pixels);
    markBuilt();
}

void WormholeEffect::update() { time_ = gTimer->demoTime(); }

void WormholeEffect::render() {
    if (!isBuilt()) {
        return;
    }
    const float progress = effectProgress(time_, start(), end());
    const float fade = effectFade(progress, kOnTimeline.fade);
    renderWithGlow(*kOnTimeline.glow, *this, progress, fade);
    drawEffectWord(progress, fade, kOnTimeline.word);
}

// The cosine swings the half size between 0.0136 and 0.0264: cell (0, 0) at progress 0 has cos 0 =
// 1 and so 0.0264. Row and column shift the phase, which makes the sizes run over the grid as a
// wave.
float WormholeEffect::gridCubeHalfSize(int row, int column, float progress) {
    return std::cos(0.3f * static_cast<float>(column) + 0.5f * static_cast<float>(row) + 11.0f * progress) *
               0.0064f +
           0.02f;
}

// Between 0.02 and 0.04, fixed for each index: cube 0 has 0.03.
float WormholeEffect::particleHalfSize(int index) {
    return std::sin(0.2f * static_cast<float>(index)) * 0.01f + 0.03f;
}

void WormholeEffect::drawScene(float progress, float fade) {
    const float p = progress;
    glLoadIdentity();
    // Moves the scene from z = -4 at progress 0 to z = -2 at progress 1. GL applies the last
    // matrix call to a vertex first, so the scene turns about its own origin, is tilted by 150
    // degrees and only then pushed away.
    glTranslatef(0.0f, 0.0f, 2.0f * p - 4.0f);
    glRotatef(150.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(50.0f * p, 0.2f, 0.4f, -0.2f);

    GLState::disable(GLState::TEXTURES);
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::enable(GLState::DEPTH_MASK);
    GLState::disable(GLState::BLENDING);

    // Normalised before it is turned, as a rotation keeps the length; grid cubes and particles
    // share this one direction.
    Vector3 light(1.0f, 0.0f, -1.0f);
    light.normalize();
    Matrix3 lightTurn;
    lightTurn.setRotation(16.0f * p, 11.0f * p, -14.0f * p);
    light *= lightTurn;

    drawGridCubes(light, p, fade);
    drawRays(p, fade);
    drawParticles(light, p, fade);
}

void WormholeEffect::drawGridCubes(const Vector3& light, float p, float fade) const {
    Matrix3 rotation;
    for (int row = 0; row < kGridWidth; ++row) {
        for (int column = 0; column < kGridWidth; ++column) {
            rotation.setRotation(1.4f * static_cast<float>(column) + 6.0f * p,
                                 1.2f * static_cast<float>(row) + 11.0f * p, 4.0f * p);
            const Vector3& centre = funnel_.gridPoint(row, column).position;
            const uint32_t colour = funnel_.pictureCopy[funnel_.gridColourIndex(row, column, p)];
            // Darker towards the throat; the cubes next to it turn black.
            const float depthShade = 2.4f - 2.0f * centre.z;
            // z is 70.56 / d² at d cells from the middle, so the shade falls to 0 at z = 1.2,
            // about 7.7 cells out, and is negative nearer in. At the far corner z is about 0.056
            // and the shade about 2.29.
            drawShadedCube(centre, light, rotation, gridCubeHalfSize(row, column, p), kGridMinShade,
                           kMaxShade, packed::red(colour) * kByteToUnit * depthShade,
                           packed::green(colour) * kByteToUnit * depthShade,
                           packed::blue(colour) * kByteToUnit * depthShade, fade);
        }
    }
}

void WormholeEffect::drawRays(float p, float fade) const {
    GLState::enable(GLState::BLENDING);
    // Additive blending makes the result independent of the order of the rays. With depth testing
    // off they also leave the depth buffer alone, so the particles drawn next are tested against
    // the grid cubes only.
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    GLState::disable(GLState::DEPTH_TESTING);
    Matrix3 turn;
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < kRayCount; ++k) {
        const float fk = static_cast<float>(k);
        // Each ray pulses in its own phase, between 0 and 0.3 of the fade.
        const float alpha = (std::sin(0.7f * fk + 15.0f * p) + 1.0f) * 0.5f * fade * 0.3f;
        // The tip is black with alpha 0, so under smooth shading a ray grows out of nothing
        // towards its blue base.
        glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
        glVertex3f(0.0f, 0.0f, 2.0f);
        turn.setRotation(0.0f, 0.0f, 0.4f * fk + 11.0f * p);
        const Vector3 base(std::cos(0.3f * fk + 16.0f * p) * 0.25f, std::sin(0.2f * fk + 11.0f * p) * 0.25f,
                           -3.0f);
        const Vector3 corner1 = base + Vector3(0.1f, 0.0f, 0.0f) * turn;
        const Vector3 corner2 = base + Vector3(-0.1f, 0.0f, 0.0f) * turn;
        glColor4f(0.2f, 0.4f, 0.7f, alpha);
        glVertex3fv(&corner1.x);
        glVertex3fv(&corner2.x);
    }
    glEnd();
    // Puts back the opaque, depth-tested state that drawParticles() expects.
    GLState::disable(GLState::BLENDING);
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::enable(GLState::DEPTH_MASK);
}

void WormholeEffect::drawParticles(const Vector3& light, float p, float fade) const {
    Matrix3 rotation;
    for (int n = 0; n < kParticleCount; ++n) {
        const float fn = static_cast<float>(n);
        // The last particle reads entry 26197 + 1299 = 27496, within the 65536 entries of the
        // copy.
        const uint32_t colour = funnel_.pictureCopy[kParticleColourOffset + n];
        rotation.setRotation(4.0f * (fn + p), fn + 7.0f * p, 11.0f * p);
        drawShadedCube(funnel_.particles[n], light, rotation, particleHalfSize(n), kParticleMinShade,
                       kMaxShade, packed::red(colour) * kByteToUnit, packed::green(colour) * kByteToUnit,
                       packed::blue(colour) * kByteToUnit, fade);
    }
}
