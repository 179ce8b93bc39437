/*
 * Draws a walk of points as shaded, tumbling cubes joined by one translucent line. The constructor
 * builds the walk from a picture, and without a usable picture the effect stays unbuilt and render
 * does nothing. update stores the demo time; render passes this object to renderWithGlow, which
 * calls drawScene for the capture and again for the full-size picture. drawScene therefore starts
 * from the identity matrix and works only from its arguments and the stored walk.
 */
#include "effects/SystemEffect.h"

#include <GL/gl.h>

#include <cmath>

#include "effects/DrawingPrimitives.h"
#include "effects/EffectTimeline.h"
#include "effects/PackedColour.h"
#include "gl/GLState.h"
#include "math/Matrix3.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kName = "SystemEffect";
constexpr const char* kColourPicture = "visual11";
constexpr const TimelineEffect& kOnTimeline = timelineEffect("system");
constexpr float kByteToUnit = 0.003921569f;
constexpr float kPathWidth = 3.0f;
constexpr float kPathAlpha = 0.3f;

const Vector3 kLight(1.0f, -1.0f, -2.0f);

}  // namespace

SystemEffect::SystemEffect() {
    const uint8_t* const picture =
        effectPicturePixels(kName, kColourPicture, kFirstColourPixel + kPointCount);
    if (picture == nullptr) {
        return;
    }
    walk_ = SystemWalk::build(picture);
    markBuilt();
}

void SystemEffect::update() { time_ = gTimer->demoTime(); }

void SystemEffect::render() {
    if (!isBuilt()) {
        return;
    }
    const float progress = effectProgress(time_, start(), end());
    const float fade = effectFade(progress, kOnTimeline.fade);
    renderWithGlow(*kOnTimeline.glow, *this, progress, fade);
    drawEffectWord(progress, fade, kOnTimeline.word);
}

void SystemEffect::drawScene(float progress, float fade) {
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -4.0f);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    // Left in the cache on purpose: the glow's blur passes then average instead of adding.
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLState::enable(GLState::LINE_SMOOTH);
    GLState::disable(GLState::TEXTURES);
    GLState::enable(GLState::DEPTH_TESTING);
    // Set on the matrix before anything is drawn, so cubes and line turn together, by 50 degrees
    // over the whole effect.
    glRotatef(50.0f * progress, 1.0f, 0.4f, -0.1f);

    // Opaque: the glow's restore and the word both leave Blending off.
    for (int i = 0; i < kPointCount; ++i) {
        const float fi = static_cast<float>(i);
        const uint32_t colour = walk_.pointColours[static_cast<size_t>(i)];
        Matrix3 tumble;
        // Depends only on index and progress and accumulates nothing, so the capture and the
        // full-size scene show the same cubes.
        tumble.setRotation(0.4f * fi + 7.0f * progress, 0.2f * fi + 6.0f * progress, -12.0f * progress);
        // Ranges from 0.02 to 0.06, so a cube never shrinks to nothing.
        const float halfSize = std::cos(0.07f * fi + 26.0f * progress) * 0.02f + 0.04f;
        drawShadedCube(walk_.points[static_cast<size_t>(i)], kLight, tumble, halfSize, 0.5f, 1.3f,
                       packed::red(colour) * kByteToUnit, packed::green(colour) * kByteToUnit,
                       packed::blue(colour) * kByteToUnit, fade);
    }

    // The line comes after the opaque cubes so that it blends over them, while the depth test
    // still lets nearer cubes hide it. Blending stays on at the end; blurCapture and
    // addBlurOverScene both switch it off when they finish.
    GLState::enable(GLState::BLENDING);
    glLineWidth(kPathWidth);
    glBegin(GL_LINE_STRIP);
    glColor4f(1.0f, 1.0f, 1.0f, kPathAlpha * fade);
    for (const Vector3& point : walk_.points) {
        // Reads three floats from the address of x, so Vector3 must keep x, y and z adjacent and
        // in that order.
        glVertex3fv(&point.x);
    }
    glEnd();
    // Line width is set directly in GL and would otherwise carry over to lines drawn later.
    glLineWidth(1.0f);
    GLState::enable(GLState::DEPTH_TESTING);
}
