/*
 * Draws cubes and falling streaks from a lattice built once in the constructor. update only stores
 * the demo time; render turns it into progress and fade, and renderWithGlow gets both along with
 * this object as the scene to draw. Motion is computed from progress rather than accumulated from
 * frame to frame. Cubes come before streaks, because the streaks test against the cubes' depth
 * without writing their own.
 */
#include "effects/BoxworldEffect.h"

#include <GL/gl.h>

#include <cmath>

#include "effects/DrawingPrimitives.h"
#include "effects/EffectTimeline.h"
#include "effects/PackedColour.h"
#include "gl/GLState.h"
#include "math/Matrix3.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kName = "BoxworldEffect";
constexpr const char* kColourPicture = "visual11";
constexpr const TimelineEffect& kOnTimeline = timelineEffect("boxworld");

constexpr float kByteToUnit = 0.003921569f;

constexpr int kStreakSlices = 10;
constexpr float kStreakLength = 5.2f;
constexpr float kStreakBand = 7.0f;

const Vector3 kLight(1.0f, 2.0f, 0.1f);

}  // namespace

BoxworldEffect::BoxworldEffect() {
    // The last colour read is pixel 17153 + 828 - 1 = 17980, so 17981 pixels are asked for.
    // Without them the effect stays unbuilt and render draws nothing.
    const uint8_t* const picture = effectPicturePixels(kName, kColourPicture, kFirstColourPixel + kBoxCount);
    if (picture == nullptr) {
        return;
    }
    lattice_ = BoxworldLattice::build(picture);
    markBuilt();
}

void BoxworldEffect::update() { time_ = gTimer->demoTime(); }

void BoxworldEffect::render() {
    if (!isBuilt()) {
        return;
    }
    const float progress = effectProgress(time_, start(), end());
    const float fade = effectFade(progress, kOnTimeline.fade);
    renderWithGlow(*kOnTimeline.glow, *this, progress, fade);
    drawEffectWord(progress, fade, kOnTimeline.word);
}

void BoxworldEffect::drawScene(float progress, float fade) {
    GLState::disable(GLState::TEXTURES);
    // drawStreaks leaves depth writes off, so they must be switched on again before the cubes are
    // drawn the next time.
    GLState::enable(GLState::DEPTH_MASK);
    GLState::enable(GLState::DEPTH_TESTING);
    glLoadIdentity();
    glTranslatef(progress, 0.0f, 1.7f * progress - 5.0f);
    glRotatef(40.0f * progress, -0.4f, 1.0f, 0.3f);
    drawBoxes(progress, fade);
    drawStreaks(progress, fade);
}

void BoxworldEffect::drawBoxes(float progress, float fade) const {
    Matrix3 turn;
    turn.setRotation(0.0f, 3.0f * progress, 0.0f);
    const Vector3 lift(0.0f, 2.0f * progress, 0.0f);
    for (int i = 0; i < kBoxCount; ++i) {
        const float fi = static_cast<float>(i);
        const uint32_t colour = lattice_.boxColours[static_cast<size_t>(i)];
        // The half size swings between 0.03 and 0.07; the index in the phase keeps the cubes from
        // pulsing in step.
        const float halfSize = std::cos(50.4f * fi + 15.0f * progress) * 0.02f + 0.05f;
        Matrix3 tumble;
        tumble.setRotation(0.3f * fi + 8.0f * progress, 4.0f * progress - 0.5f * fi, 5.0f * progress);
        const Vector3 centre = lattice_.boxPositions[static_cast<size_t>(i)] * turn + lift;
        drawShadedCube(centre, kLight, tumble, halfSize, 0.1f, 1.0f, packed::red(colour) * kByteToUnit,
                       packed::green(colour) * kByteToUnit, packed::blue(colour) * kByteToUnit, fade);
    }
}

void BoxworldEffect::drawStreaks(float progress, float fade) const {
    // Additive under the (GL_SRC_ALPHA, GL_ONE) that every frame leaves in the cache.
    GLState::disable(GLState::DEPTH_MASK);
    GLState::enable(GLState::BLENDING);
    Matrix3 turn;
    turn.setRotation(0.0f, 3.0f * progress, 0.0f);
    glBegin(GL_QUADS);
    for (int j = 0; j < kStreakCount; ++j) {
        const BoxworldLattice::Streak& streak = lattice_.streaks[static_cast<size_t>(j)];
        // At progress 0 the foot is at upper, at 1 at lower. With lower.y = -100 and a height of
        // 190 it starts at 90 and has reached -5 halfway.
        Vector3 foot = streak.lower * progress + streak.upper * (1.0f - progress);
        Vector3 top = foot + Vector3(0.0f, kStreakLength, 0.0f);
        foot *= turn;
        top *= turn;
        // Skipping is allowed inside glBegin because no vertex of this streak has been sent yet,
        // so the groups of four stay whole.
        if (foot.y < -kStreakBand || foot.y > kStreakBand) {
            continue;
        }
        for (int k = 0; k < kStreakSlices; ++k) {
            const float fk = static_cast<float>(k);
            Matrix3 slice;
            slice.setRotation(0.0f, 0.0f, 0.4f * fk + 18.0f * progress);
            const float halfWidth =
                std::sin(0.03f * fk + 15.0f * progress + 0.2f * static_cast<float>(j)) * 0.0151f + 0.07f;
            const Vector3 across = Vector3(halfWidth, 0.0f, 0.0f) * slice;
            // At full fade alpha lies between 0.1 and 0.4. Fade scales the colour as well, so with
            // the source weighted by alpha a fade of 0.5 leaves a quarter of the light.
            const float alpha = (std::sin(0.7f * fk + 15.0f * progress) * 0.3f + 0.5f) * fade * 0.5f;
            glColor4f(0.7f * fade, 0.4f * fade, 0.2f * fade, alpha);
            // This order makes each quad cross itself; its fill is the streak's look.
            const Vector3 corners[4] = {foot + across, foot - across, top + across, top - across};
            for (const Vector3& corner : corners) {
                glVertex3fv(&corner.x);
            }
        }
    }
    glEnd();
}
