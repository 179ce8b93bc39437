#include "effects/PalikkaEffect.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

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

constexpr double kAngleScale = 65536.0;
constexpr double kTunnelRadius = 40.0;
constexpr double kDistanceScale = 256.0;
constexpr double kByteToUnit = 0.003921569;
constexpr double kDepthDarkening = 0.0005;
constexpr float kColumnStep = 2.0f / 128.0f;
// Added in double and stored as float at each row, so the heights drift as they always have.
constexpr double kRowStep = 1.5 / 80.0;
constexpr float kWallLeft = -1.0f;
constexpr float kWallBottom = -0.75f;

// Truncates toward zero into a signed 32-bit integer.
int32_t trunc32(double value) { return static_cast<int32_t>(value); }

}  // namespace

PalikkaEffect::PalikkaEffect() {
    const uint8_t* const tunnel = effectPicturePixels(kName, kTunnelPicture, kPictureBytes / 4);
    if (tunnel == nullptr) {
        return;
    }
    buildTables();
    buildRowHeights();
    pixels_.assign(tunnel, tunnel + kPictureBytes);
    markBuilt();
}

void PalikkaEffect::buildTables() {
    distances_.resize(static_cast<size_t>(kColumns) * kRows);
    angles_.resize(static_cast<size_t>(kColumns) * kRows);
    size_t i = 0;
    for (int y = -kRows / 2; y < kRows / 2; ++y) {
        for (int x = -kColumns / 2; x < kColumns / 2; ++x, ++i) {
            const double a = std::atan2(static_cast<double>(y), static_cast<double>(x));
            angles_[i] = trunc32(a * kAngleScale);
            // The centre column has no distance of its own; it takes its right neighbour's below.
            distances_[i] = x == 0 ? 0 : trunc32(std::cos(a) * kTunnelRadius / x * kDistanceScale);
        }
    }
    for (int row = 0; row < kRows; ++row) {
        distances_[cellIndex(row, kColumns / 2)] = distances_[cellIndex(row, kColumns / 2 + 1)];
    }
}

void PalikkaEffect::buildRowHeights() {
    float rowY = kWallBottom;
    for (float& height : rowYs_) {
        height = rowY;
        rowY = static_cast<float>(rowY + kRowStep);
    }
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

PalikkaEffect::Scroll PalikkaEffect::scrollAt(float progress) {
    return Scroll{trunc32(progress * -6400.0), trunc32(progress * -1280.0), progress * 16.0f};
}

PalikkaEffect::TexelCoordinates PalikkaEffect::texelAt(size_t cell, const Scroll& scroll) const {
    const int32_t d = distances_[cell];
    const int32_t t = angles_[cell];
    const int u = ((d - scroll.depth) >> 1) & 255;
    const int32_t k = trunc32(std::sin(d * 0.001 + scroll.wave) * -65535.0);
    const int v = ((t - k - scroll.twist) >> 9) & 255;
    return TexelCoordinates{u, v};
}

PalikkaEffect::TexelCoordinates PalikkaEffect::texelAt(int row, int column, float progress) const {
    return texelAt(cellIndex(row, column), scrollAt(progress));
}

void PalikkaEffect::drawScene(float progress, float fade) const {
    drawBackdrop(progress, fade);
    GLState::enable(GLState::DEPTH_MASK);
    glLoadIdentity();
    drawWall(progress, fade);
}

void PalikkaEffect::drawBackdrop(float progress, float fade) const {
    GLState::enable(GLState::TEXTURES);
    GLState::disable(GLState::DEPTH_MASK);
    glLoadIdentity();
    glRotatef(progress * 176.0f, 1.0f, 0.4f, -0.2f);
    const Texture* const backdrop = gTextureManager->getTexture(kBackdropTexture);
    glBindTexture(GL_TEXTURE_2D, backdrop != nullptr ? backdrop->getTextureId() : 0);
    const float dim = static_cast<float>(fade * 0.3);
    glColor3f(dim, dim, dim);
    drawTexturedCube(Vector3(), 1.0f, 1.0f);
}

void PalikkaEffect::drawWall(float progress, float fade) const {
    const float s16 = progress * 16.0f;
    const float s17 = progress * 17.0f;
    const float s11 = progress * 11.0f;
    glTranslatef(static_cast<float>(std::sin(static_cast<double>(s11)) * 0.2),
                 static_cast<float>(std::cos(static_cast<double>(s17)) * 0.1),
                 static_cast<float>(std::cos(static_cast<double>(s16)) * 0.7 - 1.4));
    GLState::disable(GLState::BLENDING);
    GLState::disable(GLState::TEXTURES);
    GLState::enable(GLState::DEPTH_TESTING);
    glRotatef(35.0f, static_cast<float>(std::sin(static_cast<double>(s16))),
              static_cast<float>(std::cos(s11 + 0.3)), static_cast<float>(std::sin(progress * 7.0)));
    glLineWidth(2.0f);

    Vector3 lightDir(3.0f, 0.0f, 1.0f);
    lightDir.normalize();
    const Scroll scroll = scrollAt(progress);
    const float spin = progress * 4.0f;
    const float pulse = progress * 15.0f;

    size_t cell = 0;
    for (int r = 0; r < kRows; ++r) {
        const float rowY = rowYs_[static_cast<size_t>(r)];
        float colX = kWallLeft;
        for (int c = 0; c < kColumns; ++c, ++cell) {
            const TexelCoordinates texel = texelAt(cell, scroll);
            const uint8_t* const rgb = &pixels_[static_cast<size_t>(texel.v * 256 + texel.u) * 4];
            // Deep cells darken past zero: GL clamps their negative colour to black.
            const double w = 1.0 - distances_[cell] * kDepthDarkening;
            const float red = static_cast<float>(rgb[0] * kByteToUnit * w);
            const float green = static_cast<float>(rgb[1] * kByteToUnit * w);
            const float blue = static_cast<float>(rgb[2] * kByteToUnit * w);
            Matrix3 tumble;
            tumble.setRotation(static_cast<float>(c * 0.15 + s16), static_cast<float>(r * 0.2 - s11), spin);
            const float size = static_cast<float>(
                (std::sin(c * 0.1 + pulse + r * 0.2) + std::cos(c * 0.3 + s17)) * 0.006 + 0.012);
            drawShadedCube(Vector3(colX, rowY, 0.0f), lightDir, tumble, size, 0.5f, 2.0f, red, green, blue,
                           fade);
            colX += kColumnStep;
        }
    }
    GLState::enable(GLState::DEPTH_TESTING);
    glLineWidth(1.0f);
}
