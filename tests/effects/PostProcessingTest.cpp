#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effects/EffectTimeline.h"
#include "effects/PostProcessing.h"
#include "gl/GLState.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"
#include "support/GLTestContext.h"

namespace {

struct FadeCase {
    const char* effect;
    float progress;
    float fade;
    float tolerance;
};

// A white square in the upper left of the picture, drawn with its own camera as every effect's
// scene does; the glow must surround it where it is, not at a mirrored place.
class SquareScene : public GlowScene {
public:
    explicit SquareScene(bool setsAdditiveBlend)
        : setsAdditiveBlend(setsAdditiveBlend) {}

    void drawScene(float, float) override {
        // Scenes of the glow rows marked "set by scene" choose the blur's blend function.
        if (setsAdditiveBlend) {
            GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
        glLoadIdentity();
        GLState::disable(GLState::TEXTURES);
        GLState::disable(GLState::BLENDING);
        GLState::enable(GLState::DEPTH_TESTING);
        GLState::enable(GLState::DEPTH_MASK);
        glColor3f(1.0f, 1.0f, 1.0f);
        glBegin(GL_QUADS);
        glVertex3f(-1.6f, 0.6f, -5.0f);
        glVertex3f(-0.8f, 0.6f, -5.0f);
        glVertex3f(-0.8f, 1.4f, -5.0f);
        glVertex3f(-1.6f, 1.4f, -5.0f);
        glEnd();
    }

private:
    bool setsAdditiveBlend;
};

struct Box {
    int x0 = EffectTestBed::kWidth;
    int y0 = EffectTestBed::kHeight;
    int x1 = 0;
    int y1 = 0;
};

Box brightBox(const std::vector<uint8_t>& pixels) {
    Box box;
    for (int y = 0; y < EffectTestBed::kHeight; ++y) {
        for (int x = 0; x < EffectTestBed::kWidth; ++x) {
            if (pixels[(static_cast<size_t>(y) * EffectTestBed::kWidth + x) * 4] > 200) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x + 1);
                box.y1 = std::max(box.y1, y + 1);
            }
        }
    }
    return box;
}

std::vector<uint8_t> glowFrame(const GlowSettings& settings, float fade) {
    SquareScene scene(settings.blurBlend == BlurBlend::SetByScene);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderWithGlow(settings, scene, 0.5f, fade);
    glFlush();
    return readPixels(EffectTestBed::kWidth, EffectTestBed::kHeight);
}

// One grey level over the whole view, whatever the viewport: the glow's sums can then be
// worked out pixel for pixel. A scene of the "set by scene" rows picks the averaging pair.
class GreyScene : public GlowScene {
public:
    GreyScene(int level, bool setsAveragingBlend)
        : level(level),
          setsAveragingBlend(setsAveragingBlend) {}

    void drawScene(float, float) override {
        if (setsAveragingBlend) {
            GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glLoadIdentity();
        GLState::disable(GLState::TEXTURES);
        GLState::disable(GLState::BLENDING);
        GLState::enable(GLState::DEPTH_TESTING);
        GLState::enable(GLState::DEPTH_MASK);
        const float grey = static_cast<float>(level) / 255.0f;
        glColor3f(grey, grey, grey);
        glBegin(GL_QUADS);
        glVertex3f(-50.0f, -50.0f, -5.0f);
        glVertex3f(50.0f, -50.0f, -5.0f);
        glVertex3f(50.0f, 50.0f, -5.0f);
        glVertex3f(-50.0f, 50.0f, -5.0f);
        glEnd();
    }

private:
    int level;
    bool setsAveragingBlend;
};

constexpr int kBlurCopies = 32;
constexpr int kCompositeCopies = 6;
constexpr float kCompositeAlpha = 0.2f;

// The red level of the frame's centre pixel after a glow over the grey scene.
int glowCentre(const GlowSettings& settings, GreyScene& scene, float fade) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderWithGlow(settings, scene, 0.5f, fade);
    glFlush();
    const std::vector<uint8_t> pixels = readPixels(EffectTestBed::kWidth, EffectTestBed::kHeight);
    return pixels[(static_cast<size_t>(EffectTestBed::kHeight / 2) * EffectTestBed::kWidth +
                   EffectTestBed::kWidth / 2) *
                  4];
}

// The red level in the middle of the blur texture the last glow left behind.
int blurCentre(const GlowSettings& settings) {
    const int side = settings.blurSize;
    std::vector<uint8_t> texels(static_cast<size_t>(side) * side * 4);
    glBindTexture(GL_TEXTURE_2D, gTextureManager->getTexture(settings.blurTexture)->getTextureId());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels[(static_cast<size_t>(side / 2) * side + side / 2) * 4];
}

}  // namespace

TEST(PostProcessingTest, FadeRampsInAndOutWithEachEffectsConstants) {
    const FadeCase cases[] = {
        {"idea", 0.05f, 0.5f, 1e-6f},      {"idea", 0.5f, 1.0f, 0.0f},
        {"idea", 0.96f, 0.5f, 1e-5f},      {"idea", 1.0f, 0.0f, 1e-5f},
        {"idea", 0.1f, 1.0f, 0.0f},        {"idea", 0.92f, 1.0f, 0.0f},
        {"boxworld", 0.015f, 0.5f, 1e-6f}, {"boxworld", 0.985f, 0.5f, 1e-5f},
        {"wormhole", 0.005f, 0.5f, 1e-6f}, {"paths", 0.99f, 0.5f, 1e-5f},
        {"death", 0.95f, 0.5f, 1e-5f},     {"death", 0.05f, 0.5f, 1e-6f},
    };
    for (const FadeCase& c : cases) {
        const TimelineEffect* effect = findTimelineEffect(c.effect);
        ASSERT_NE(effect, nullptr) << c.effect;
        EXPECT_NEAR(effectFade(c.progress, effect->fade), c.fade, c.tolerance)
            << c.effect << " at " << c.progress;
    }
    // Progress 0 is outside the fade-in ramp (the frame loop never dispatches it).
    EXPECT_EQ(effectFade(0.0f, looks::kIdeaFade), 1.0f);
    // Both ramps at once multiply: a window shorter than the two ramps.
    EXPECT_NEAR(effectFade(0.5f, 0.6f, 2.0f, 0.4f, 1.0f), 0.9f, 1e-6f);
}

TEST(PostProcessingTest, ProgressIsTheShareOfTheWindow) {
    EXPECT_FLOAT_EQ(effectProgress(60000.0f, 57000, 85000), 3000.0f / 28000.0f);
    EXPECT_FLOAT_EQ(effectProgress(101300.5f, 101300, 129500), 0.5f / 28200.0f);
    EXPECT_FLOAT_EQ(effectProgress(14000.0f, 0, 28000), 0.5f);
}

TEST(PostProcessingTest, EachTimelineEffectHasItsGlow) {
    EXPECT_EQ(findTimelineEffect("idea")->glow, nullptr);
    EXPECT_EQ(findTimelineEffect("palikka")->glow, nullptr);
    EXPECT_EQ(findTimelineEffect("nothing"), nullptr);
    // Only boxworld and life set no blend function of their own before the blur.
    for (const TimelineEffect& effect : kTimeline) {
        if (effect.glow == nullptr) {
            continue;
        }
        const bool inherits =
            std::strcmp(effect.name, "boxworld") == 0 || std::strcmp(effect.name, "life") == 0;
        EXPECT_EQ(effect.glow->blurBlend == BlurBlend::InheritedAdditive, inherits) << effect.name;
        EXPECT_EQ(effect.glow->clearAtFullViewport, std::strcmp(effect.name, "paths") == 0) << effect.name;
    }
    EXPECT_STREQ(looks::kDeathGlow.blurTexture, "render128");
    EXPECT_EQ(looks::kDeathGlow.blurSize, 128);
    EXPECT_STREQ(looks::kWormholeGlow.captureTexture, "render512_0");
}

TEST(PostProcessingTest, CaptureShrinksToAPowerOfTwoInsideTheView) {
    const int cases[][4] = {
        // requested, view width, view height, drawn and copied
        {512, 640, 480, 256}, {512, 800, 600, 512}, {512, 1024, 768, 512},
        {256, 640, 480, 256}, {256, 200, 300, 128},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(effectiveCaptureSize(c[0], c[1], c[2]), c[3]) << c[0] << " in " << c[1] << "x" << c[2];
    }
}

TEST(PostProcessingTest, GlowSurroundsTheSceneWhereItIsAndVanishesAtFadeZero) {
    EffectTestBed::setUp();
    const std::vector<uint8_t> sharp = glowFrame(looks::kBoxworldGlow, 0.0f);
    const std::vector<uint8_t> glowing = glowFrame(looks::kBoxworldGlow, 1.0f);
    EffectTestBed::savePng(glowing, "glow-square");

    const Box box = brightBox(sharp);
    ASSERT_LT(box.x0, box.x1);
    // The square is in the upper left (rows count from the bottom).
    EXPECT_LT(box.x1, EffectTestBed::kWidth / 2);
    EXPECT_GT(box.y0, EffectTestBed::kHeight / 2);
    const int gap = 6;
    const double ringSharp = meanBrightness(sharp, box.x1 + 1, box.y0, box.x1 + gap, box.y1);
    const double ringGlow = meanBrightness(glowing, box.x1 + 1, box.y0, box.x1 + gap, box.y1);
    const double belowGlow = meanBrightness(glowing, box.x0, box.y0 - gap, box.x1, box.y0 - 1);
    EXPECT_LT(ringSharp, 1.0);
    EXPECT_GT(ringGlow, 20.0);
    EXPECT_GT(belowGlow, 20.0);
    // Nothing glows where a mirrored copy would sit.
    const double mirrored = meanBrightness(glowing, EffectTestBed::kWidth - box.x1, box.y0,
                                           EffectTestBed::kWidth - box.x0, box.y1);
    EXPECT_LT(mirrored, 1.0);
    const double farGlow = meanBrightness(glowing, box.x1 + 60, 0, EffectTestBed::kWidth, box.y0 - 60);
    EXPECT_LT(farGlow, 1.0);
}

TEST(PostProcessingTest, GlowLeavesTheStateEveryNextSceneStartsFrom) {
    EffectTestBed::setUp();
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glowFrame(looks::kSystemGlow, 1.0f);
    EXPECT_EQ(GLState::blendSource(), static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(GLState::blendDestination(), static_cast<GLenum>(GL_ONE));
    EXPECT_FALSE(GLState::isEnabled(GLState::BLENDING));
    EXPECT_TRUE(GLState::isEnabled(GLState::DEPTH_TESTING));
    EXPECT_TRUE(GLState::isEnabled(GLState::DEPTH_MASK));
    EXPECT_TRUE(GLState::isEnabled(GLState::TEXTURES));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], EffectTestBed::kWidth);
    EXPECT_EQ(viewport[3], EffectTestBed::kHeight);
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
}

TEST(PostProcessingTest, InheritedBlendGivesTheSameFrameAfterAColdStart) {
    EffectTestBed::setUp();
    // A cold start: nothing has set the additive pair that earlier frames leave behind.
    GLState::setBlendFunc(GL_ONE, GL_ZERO);
    const std::vector<uint8_t> cold = glowFrame(looks::kBoxworldGlow, 1.0f);
    const std::vector<uint8_t> warm = glowFrame(looks::kBoxworldGlow, 1.0f);
    EXPECT_EQ(cold, warm);
}

TEST(PostProcessingTest, LargeCaptureInASmallWindowStillGlowsAndRepeatsExactly) {
    EffectTestBed::setUp();
    const std::vector<uint8_t> first = glowFrame(looks::kWormholeGlow, 1.0f);
    const std::vector<uint8_t> sharp = glowFrame(looks::kWormholeGlow, 0.0f);
    const std::vector<uint8_t> again = glowFrame(looks::kWormholeGlow, 1.0f);
    EXPECT_EQ(first, again);
    const Box box = brightBox(sharp);
    ASSERT_LT(box.x0, box.x1);
    EXPECT_GT(meanBrightness(first, box.x1 + 2, box.y0, box.x1 + 10, box.y1),
              meanBrightness(sharp, box.x1 + 2, box.y0, box.x1 + 10, box.y1) + 10.0);
}

TEST(PostProcessingTest, AdditiveGlowOverAUniformGreyAddsUpExactly) {
    EffectTestBed::setUp();
    // Blur alpha 0.05 at fade 0.625 gives 1/32 a copy and the composite 1/8 a copy, so every
    // step adds a whole number of levels and nothing is lost to 8-bit rounding.
    const GlowSettings settings{"render0", 256, "render64", 64, 8.0f, 0.05f, BlurBlend::InheritedAdditive,
                                false};
    const float fade = 0.625f;
    const int level = 64;
    GreyScene scene(level, false);
    const double copyAlpha = fade * 0.05;
    const double firstPass = kBlurCopies * copyAlpha * level;
    const double secondPass = kBlurCopies * copyAlpha * firstPass;
    const double composite = level + kCompositeCopies * (fade * kCompositeAlpha) * secondPass;
    ASSERT_DOUBLE_EQ(composite, 112.0);
    EXPECT_NEAR(glowCentre(settings, scene, fade), composite, 1.0);
    EXPECT_NEAR(blurCentre(settings), secondPass, 1.0);
}

TEST(PostProcessingTest, FadeZeroLeavesTheSharpSceneAlone) {
    EffectTestBed::setUp();
    for (const GlowSettings* settings : {&looks::kBoxworldGlow, &looks::kSystemGlow, &looks::kPathsGlow}) {
        SquareScene scene(settings->blurBlend == BlurBlend::SetByScene);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(0, 0, EffectTestBed::kWidth, EffectTestBed::kHeight);
        scene.drawScene(0.5f, 0.0f);
        glFlush();
        const std::vector<uint8_t> sharp = readPixels(EffectTestBed::kWidth, EffectTestBed::kHeight);
        EXPECT_EQ(glowFrame(*settings, 0.0f), sharp)
            << settings->captureTexture << " " << settings->blurRadius;
    }
}

TEST(PostProcessingTest, ScenesThatSetTheAveragingPairBlurWithoutBrightening) {
    EffectTestBed::setUp();
    const int level = 64;
    for (const GlowSettings* settings : {&looks::kSystemGlow, &looks::kDeathGlow}) {
        SCOPED_TRACE(settings->blurTexture);
        GreyScene scene(level, true);
        // Each copy is mixed in at weight a: a pass keeps 1 - (1 - a)^32 of the grey.
        const double kept = 1.0 - std::pow(1.0 - settings->blurAlpha, kBlurCopies);
        const double blurred = level * kept * kept;
        const double composite = level + kCompositeCopies * kCompositeAlpha * blurred;
        const int centre = glowCentre(*settings, scene, 1.0f);
        const int blur = blurCentre(*settings);
        // Every copy is stored at 8 bits, so a pass may stop up to 0.5 / a levels short of the
        // exact mix or round its way on up to the grey itself, but never beyond it.
        const double settling = 2 * 0.5 / settings->blurAlpha;
        EXPECT_LE(blur, level);
        EXPECT_GE(blur, blurred - settling);
        EXPECT_GE(centre, composite - kCompositeCopies * kCompositeAlpha * settling);
        // The six composite copies add the blurred grey, each rounded to a level.
        EXPECT_NEAR(centre, level + kCompositeCopies * kCompositeAlpha * blur, kCompositeCopies * 0.5);
    }
}
