/*
 * Turns demo time into progress and fade, wraps a scene in a glow, draws the timed word and checks
 * the pictures effects read at construction. renderWithGlow is the centre: it draws the scene
 * small, copies it into a texture, smears that twice into a second texture, then draws the scene
 * at full size and adds the blur on top. The frame buffer serves as scratch space for these steps,
 * so copies and clears must keep their order. The steps also hand state to each other through the
 * bound texture, GLState and gView.
 */
#include "effects/PostProcessing.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "diag/Log.h"
#include "gl/GLState.h"
#include "gl/View.h"
#include "resources/PictureRequirements.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "resources/TimedWord.h"

namespace {

constexpr int kBlurCopies = 32;
// 32 steps of this angle make 6.283184, one full circle.
constexpr float kBlurAngleStep = 0.1963495f;
constexpr int kCompositeCopies = 6;
constexpr float kCompositeAlpha = 0.2f;
constexpr float kOverlayWidth = 640.0f;
constexpr float kOverlayHeight = 480.0f;

constexpr float kWordLeft = 10.0f;
constexpr float kWordTop = 450.0f;
constexpr float kWordBaseSize = 25.0f;
constexpr float kWordStart = 0.3f;
constexpr float kWordEnd = 0.7f;

constexpr const char* kErrorColour = "#ff0000";
constexpr std::size_t kMessageSize = 256;

// Texture (1, 1) at overlay (0, 0): with the overlay's mirrored x axis the copy stands upright.
void sendOverlayQuad(float dx, float dy) {
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(dx, dy);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(dx + kOverlayWidth, dy);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(dx + kOverlayWidth, dy + kOverlayHeight);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(dx, dy + kOverlayHeight);
}

// Draws whatever texture is bound, in the current colour and blend function; the caller sets all
// three.
void drawBlurPass(float radius) {
    float angle = 0.0f;
    glBegin(GL_QUADS);
    for (int copy = 0; copy < kBlurCopies; ++copy) {
        sendOverlayQuad(std::cos(angle) * radius, std::sin(angle) * radius);
        angle += kBlurAngleStep;
    }
    glEnd();
}

void copyFrameInto(const Texture& texture, int size) {
    // The texture stays bound afterwards, and blurCapture relies on it: its first pass draws the
    // capture, its second the blur copied just before. The copy also redefines the texture at the
    // given size, so a halved capture still fills it.
    glBindTexture(GL_TEXTURE_2D, texture.getTextureId());
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, size, size, 0);
}

void clearFrame() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void blurCapture(const GlowSettings& settings, const Texture& blur, float fade) {
    // Overlay units stay 640 x 480 in this small viewport: a radius of 8 at blurSize 64 shifts a
    // copy by 0.8 pixels across and about 1.07 up.
    glViewport(0, 0, settings.blurSize, settings.blurSize);
    gView.beginOverlay();
    GLState::enable(GLState::BLENDING);
    GLState::enable(GLState::TEXTURES);
    GLState::disable(GLState::DEPTH_MASK);
    GLState::disable(GLState::DEPTH_TESTING);
    // Under additive blending a pass sums 32 copies, so blurAlpha 0.04 at full fade gives 1.28
    // times the source before clamping. Fade enters in both passes and again in the composite: at
    // 0.5 the three factors make 0.125, so the glow dims faster than the scene.
    glColor4f(1.0f, 1.0f, 1.0f, fade * settings.blurAlpha);

    drawBlurPass(settings.blurRadius);
    copyFrameInto(blur, settings.blurSize);
    // Without this the second pass would draw on top of the first one's picture. The depth mask is
    // off here, so only colour is cleared.
    clearFrame();

    drawBlurPass(settings.blurRadius);
    copyFrameInto(blur, settings.blurSize);

    // The depth mask must be on for the clear to empty the depth buffer.
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::enable(GLState::DEPTH_MASK);
    // When skipped, renderWithGlow does this clear after restoring the viewport. glClear ignores
    // the viewport, so either place empties the whole frame.
    if (!settings.clearAtFullViewport) {
        clearFrame();
    }
    GLState::disable(GLState::BLENDING);
    gView.endOverlay();
}

void addBlurOverScene(const Texture& blur, float fade) {
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    GLState::enable(GLState::BLENDING);
    GLState::enable(GLState::TEXTURES);
    GLState::disable(GLState::DEPTH_MASK);
    GLState::disable(GLState::DEPTH_TESTING);
    glBindTexture(GL_TEXTURE_2D, blur.getTextureId());
    gView.beginOverlay();
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, fade * kCompositeAlpha);
    // Six copies at alpha 0.2 add up to 1.2 times the blur at full fade, before clamping.
    for (int copy = 0; copy < kCompositeCopies; ++copy) {
        sendOverlayQuad(0.0f, 0.0f);
    }
    glEnd();
    gView.endOverlay();
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::enable(GLState::DEPTH_MASK);
    GLState::disable(GLState::BLENDING);
}

void logEffectProblem(const char* effectName, const char* problem) {
    char line[kMessageSize] = {};
    // snprintf cuts an overlong line at 255 characters and still terminates it.
    std::snprintf(line, sizeof line, "%s cannot start: %s", effectName, problem);
    if (gLog != nullptr) {
        gLog->writeToLog(line, kErrorColour);
    } else {
        std::fprintf(stderr, "%s\n", line);
    }
}

}  // namespace

// With kStandardFade, progress 0.05 gives 0.5 and 0.96 gives about 0.5 again. The ramps multiply,
// so they would combine if they overlapped. At or below 0 and above 1 neither applies and the
// result is 1.
float effectFade(float progress, float fadeInEnd, float fadeInSlope, float fadeOutStart, float fadeOutSlope) {
    float fade = 1.0f;
    if (progress > 0.0f && progress < fadeInEnd) {
        fade = progress * fadeInSlope;
    }
    if (progress > fadeOutStart && progress <= 1.0f) {
        fade = (1.0f - (progress - fadeOutStart) * fadeOutSlope) * fade;
    }
    return fade;
}

float effectFade(float progress, const FadeParameters& parameters) {
    return effectFade(progress, parameters.fadeInEnd, parameters.fadeInSlope, parameters.fadeOutStart,
                      parameters.fadeOutSlope);
}

float effectProgress(float time, uint32_t start, uint32_t end) {
    // start and end must differ, as their difference is the divisor. A window from 1000 to 5000 at
    // time 2000 gives 0.25.
    const int32_t length = static_cast<int32_t>(end - start);
    return (time - static_cast<float>(start)) / static_cast<float>(length);
}

int effectiveCaptureSize(int requested, int viewWidth, int viewHeight) {
    const int limit = viewWidth < viewHeight ? viewWidth : viewHeight;
    int size = requested;
    // A request of 512 in a 640 x 480 view becomes 256. The test against 1 ends the loop before
    // the size can reach 0, even for an empty view.
    while (size > limit && size > 1) {
        size /= 2;
    }
    return size;
}

void renderWithGlow(const GlowSettings& settings, GlowScene& scene, float progress, float fade) {
    Texture* const capture = gTextureManager->getTexture(settings.captureTexture);
    Texture* const blur = gTextureManager->getTexture(settings.blurTexture);
    const int viewWidth = gView.getWidth();
    const int viewHeight = gView.getHeight();
    if (capture == nullptr || blur == nullptr) {
        // Start-up registers every render target; without them there is only the sharp scene.
        glViewport(0, 0, viewWidth, viewHeight);
        scene.drawScene(progress, fade);
        return;
    }
    if (settings.blurBlend == BlurBlend::InheritedAdditive) {
        // What every earlier frame leaves in the cache; only a cold start lacks it.
        GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }

    const int captureSize = effectiveCaptureSize(settings.captureSize, viewWidth, viewHeight);
    // The capture sits in the lower-left corner because copyFrameInto reads from (0, 0).
    glViewport(0, 0, captureSize, captureSize);
    scene.drawCaptureScene(progress, fade);
    copyFrameInto(*capture, captureSize);
    // Empties the frame so that the first blur pass does not blend over the sharp capture.
    clearFrame();

    blurCapture(settings, *blur, fade);

    // blurCapture leaves the viewport at blurSize, so it must be restored before the full-size
    // scene.
    glViewport(0, 0, viewWidth, viewHeight);
    if (settings.clearAtFullViewport) {
        clearFrame();
    }
    // Unless a scene overrides drawCaptureScene, this is its second drawScene call in the frame
    // with the same arguments, so drawing must not advance any state of its own.
    scene.drawScene(progress, fade);
    addBlurOverScene(*blur, fade);
}

void drawEffectWord(float progress, float fade, const char* word) {
    drawTimedWord(kWordLeft, kWordTop, progress, kWordBaseSize, kWordStart, kWordEnd, fade, word);
}

const uint8_t* effectPicturePixels(const char* effectName, const char* textureName, std::size_t pixelsRead) {
    char problem[kMessageSize] = {};
    Texture* const texture = gTextureManager != nullptr ? gTextureManager->getTexture(textureName) : nullptr;
    if (texture == nullptr || texture->getPixels() == nullptr) {
        std::snprintf(problem, sizeof problem, "picture \"%s\" is not loaded", textureName);
        logEffectProblem(effectName, problem);
        return nullptr;
    }
    const unsigned width = static_cast<unsigned>(texture->getWidth());
    const unsigned height = static_cast<unsigned>(texture->getHeight());
    // A picture with a listed requirement is judged by that first, which gives the more specific
    // message; the pixel count below applies to every picture.
    const PictureRequirement* const requirement = PictureRequirements::findByTextureName(textureName);
    if (requirement != nullptr) {
        const std::string shortfall = PictureRequirements::describeShortfall(*requirement, width, height);
        if (!shortfall.empty()) {
            logEffectProblem(effectName, shortfall.c_str());
            return nullptr;
        }
    }
    const std::size_t available = static_cast<std::size_t>(width) * height;
    // For the 8413 pixels PathsEffect needs, 256 x 32 = 8192 fails and 256 x 33 = 8448 passes.
    if (available < pixelsRead) {
        std::snprintf(problem, sizeof problem,
                      "picture \"%s\" is %u x %u, needs at least %zu pixels in rows of %u", textureName,
                      width, height, pixelsRead, PictureRequirements::kEffectRowLength);
        logEffectProblem(effectName, problem);
        return nullptr;
    }
    // Nothing is copied here: the caller receives the pointer the texture handed out.
    return texture->getPixels();
}
