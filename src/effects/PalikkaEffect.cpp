/*
 * Draws a wall of small tumbling cubes coloured from a scrolling tunnel picture, in front of a
 * dim, turning backdrop. The constructor builds the tunnel tables once, update stores the demo
 * time, and render turns it into progress and fade. Every movement is computed from progress, with
 * nothing carried over from the previous frame. The backdrop must be drawn before the wall,
 * because it leaves no depth behind.
 */
#include "effects/PalikkaEffect.h"

#include <GL/gl.h>

#include <cmath>

#include "effects/DrawingPrimitives.h"
#include "effects/EffectTimeline.h"
#include "effects/PostProcessing.h"
#include "gl/GLState.h"
#include "math/Matrix3.h"
#include "math/Vector3.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "timeline/Timer.h"

namespace {

constexpr const char* kName = "PalikkaEffect";
constexpr const char* kTunnelPicture = "visual2";
constexpr const char* kBackdropTexture = "visual3";
constexpr const TimelineEffect& kOnTimeline = timelineEffect("palikka");

constexpr double kByteToUnit = 0.003921569;
// A distance of 1000 halves a cell's brightness, and 2000 brings it to zero.
constexpr double kDepthDarkening = 0.0005;
constexpr float kColumnStep = 2.0f / 128.0f;
constexpr float kWallLeft = -1.0f;

}  // namespace

PalikkaEffect::PalikkaEffect() {
    const uint8_t* const tunnel =
        effectPicturePixels(kName, kTunnelPicture, PalikkaTunnel::kPictureBytes / 4);
    // Only the tunnel picture is needed to count as built; a missing backdrop texture is dealt
    // with while drawing.
    if (tunnel == nullptr) {
        return;
    }
    tunnel_ = PalikkaTunnel::build(tunnel);
    markBuilt();
}

void PalikkaEffect::update() { time_ = gTimer->demoTime(); }

void PalikkaEffect::render() {
    if (!isBuilt()) {
        return;
    }
    const float progress = effectProgress(time_, start(), end());
    const float fade = effectFade(progress, kOnTimeline.fade);
    drawScene(progress, fade);
    drawEffectWord(progress, fade, kOnTimeline.word);
}

void PalikkaEffect::drawScene(float progress, float fade) const {
    drawBackdrop(progress, fade);
    // The wall's cubes need depth writes to hide one another, and a fresh matrix so that they do
    // not inherit the turn of the backdrop.
    GLState::enable(GLState::DEPTH_MASK);
    glLoadIdentity();
    drawWall(progress, fade);
}

void PalikkaEffect::drawBackdrop(float progress, float fade) const {
    GLState::enable(GLState::TEXTURES);
    // The cube surrounds the eye at the origin. If it wrote depth, it could hide parts of the wall
    // that lie farther away.
    GLState::disable(GLState::DEPTH_MASK);
    glLoadIdentity();
    glRotatef(progress * 176.0f, 1.0f, 0.4f, -0.2f);
    const Texture* const backdrop = gTextureManager->getTexture(kBackdropTexture);
    // Without the texture, name 0 is bound, which is GL's default texture.
    glBindTexture(GL_TEXTURE_2D, backdrop != nullptr ? backdrop->getTextureId() : 0);
    const float dim = static_cast<float>(fade * 0.3);
    glColor3f(dim, dim, dim);
    drawTexturedCube(Vector3(), 1.0f, 1.0f);
}

// Multiplies onto the current matrix, so the caller has to load the identity first.
void PalikkaEffect::drawWall(float progress, float fade) const {
    const float s16 = progress * 16.0f;
    const float s17 = progress * 17.0f;
    const float s11 = progress * 11.0f;
    // The wall sways in depth between z = -2.1 and z = -0.7. Since the translation is issued
    // before the rotation, the wall turns about its own origin and not about the eye.
    glTranslatef(static_cast<float>(std::sin(static_cast<double>(s11)) * 0.2),
                 static_cast<float>(std::cos(static_cast<double>(s17)) * 0.1),
                 static_cast<float>(std::cos(static_cast<double>(s16)) * 0.7 - 1.4));
    GLState::disable(GLState::BLENDING);
    GLState::disable(GLState::TEXTURES);
    GLState::enable(GLState::DEPTH_TESTING);
    // The angle stays at 35 degrees; only the axis wanders, and GL normalises it.
    glRotatef(35.0f, static_cast<float>(std::sin(static_cast<double>(s16))),
              static_cast<float>(std::cos(s11 + 0.3)), static_cast<float>(std::sin(progress * 7.0)));
    glLineWidth(2.0f);

    Vector3 lightDir(3.0f, 0.0f, 1.0f);
    lightDir.normalize();
    const PalikkaTunnel::Scroll scroll = PalikkaTunnel::scrollAt(progress);
    const float spin = progress * 4.0f;
    const float pulse = progress * 15.0f;

    // Counts on across the rows without a reset, so it matches the row-by-row order of the
    // tunnel's tables.
    size_t cell = 0;
    for (int r = 0; r < kRows; ++r) {
        const float rowY = tunnel_.rowY(r);
        float colX = kWallLeft;
        for (int c = 0; c < kColumns; ++c, ++cell) {
            const PalikkaTunnel::TexelCoordinates texel = tunnel_.texelAt(cell, scroll);
            // Rows are 256 texels of four bytes: u = 10, v = 2 gives texel 522, byte 2088.
            const uint8_t* const rgb = &tunnel_.picture[static_cast<size_t>(texel.v * 256 + texel.u) * 4];
            // Deep cells darken past zero: GL clamps their negative colour to black.
            const double w = 1.0 - tunnel_.distances[cell] * kDepthDarkening;
            const float red = static_cast<float>(rgb[0] * kByteToUnit * w);
            const float green = static_cast<float>(rgb[1] * kByteToUnit * w);
            const float blue = static_cast<float>(rgb[2] * kByteToUnit * w);
            Matrix3 tumble;
            // Neighbouring columns differ by 0.15 and rows by 0.2, so the tumbling runs over the
            // wall as a wave.
            tumble.setRotation(static_cast<float>(c * 0.15 + s16), static_cast<float>(r * 0.2 - s11), spin);
            // The two waves add up to between -2 and 2, which keeps the size between 0 and 0.024,
            // so it does not turn negative.
            const float size = static_cast<float>(
                (std::sin(c * 0.1 + pulse + r * 0.2) + std::cos(c * 0.3 + s17)) * 0.006 + 0.012);
            drawShadedCube(Vector3(colX, rowY, 0.0f), lightDir, tumble, size, 0.5f, 2.0f, red, green, blue,
                           fade);
            colX += kColumnStep;
        }
    }
    // Line width is global GL state, so it goes back to 1 for whatever is drawn next.
    GLState::enable(GLState::DEPTH_TESTING);
    glLineWidth(1.0f);
}
