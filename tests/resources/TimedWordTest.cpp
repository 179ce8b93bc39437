/*
 * Checks the timed word overlay by drawing it in GL's feedback mode, which returns the transformed
 * corners as numbers instead of drawing pixels. The helper turns those numbers into an alpha and a
 * glyph width, which the parameterised test compares with hand-computed values inside and outside
 * the time window. Further tests cover the opacity curve alone and text with percent signs.
 * Drawing needs the context, the view, the texture manager and the font, set up in that order.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gl/GLState.h"
#include "gl/View.h"
#include "resources/Font.h"
#include "resources/TextureManager.h"
#include "resources/TimedWord.h"
#include "support/GLTestContext.h"

namespace {

// The progress and fade are inputs, and the rest is what should come out. Alpha and size are
// compared only when drawn is true, so they stay 0 in the other rows.
struct TimedWordCase {
    const char* name;
    float progress;
    float fade;
    bool drawn;
    float alpha;
    float size;
};

// What the word overlay drew, read back through GL's feedback mode: the colour's alpha and
// the width of the first glyph square (overlay units match pixels on a 640 x 480 viewport).
struct Drawn {
    bool any = false;
    float alpha = 0.0f;
    float width = 0.0f;
};

Drawn drawCapturing(float progress, float fade) {
    std::vector<GLfloat> buffer(4096);
    // The buffer has to be given before feedback mode is entered. GL_3D_COLOR writes seven values
    // per corner, x, y, z and then red, green, blue and alpha, so alpha is at offset 6.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    drawTimedWord(10, 450, progress, 25, 0.3f, 0.7f, fade, "I");
    // Leaving feedback mode returns how many values were written. It is negative if the buffer
    // overflowed, and the loop then does not run.
    const GLint used = glRenderMode(GL_RENDER);
    Drawn drawn;
    float left = 1e9f, right = -1e9f;
    for (GLint i = 0; i < used;) {
        EXPECT_EQ(buffer[i], GL_POLYGON_TOKEN);
        const int count = static_cast<int>(buffer[i + 1]);
        // Skips the token and the corner count. A four-cornered polygon takes 2 + 4 * 7 = 30
        // values in all.
        i += 2;
        for (int v = 0; v < count; ++v, i += 7) {
            drawn.any = true;
            left = std::min(left, buffer[i]);
            right = std::max(right, buffer[i]);
            drawn.alpha = buffer[i + 6];
        }
    }
    // With nothing drawn this is -2e9, so any has to be looked at before width.
    drawn.width = right - left;
    return drawn;
}

class TimedWord : public ::testing::TestWithParam<TimedWordCase> {
protected:
    void SetUp() override {
        ensureGLContext(640, 480);
        GLState::reset();
        gView.init(640, 480);
        ASSERT_NE(TextureManager::create(), nullptr);
        // A blank target takes the place of the font picture, since only the corners and the
        // colour are measured. It has to be registered before the font looks it up by name.
        ASSERT_TRUE(gTextureManager->addRenderTarget(256, 256, "font32x32"));
        ASSERT_TRUE(gFont.build(32, 32, gTextureManager, "font32x32"));
    }
    void TearDown() override { TextureManager::release(nullptr); }
};

TEST_P(TimedWord, FadesAndGrowsInsideItsWindowOnly) {
    const TimedWordCase& expected = GetParam();
    const Drawn drawn = drawCapturing(expected.progress, expected.fade);
    ASSERT_EQ(drawn.any, expected.drawn);
    if (expected.drawn) {
        EXPECT_NEAR(drawn.alpha, expected.alpha, 0.0005f);
        EXPECT_NEAR(drawn.width, expected.size, 0.0005f);
    }
}

// Both ends of the window are outside it. In the middle, m = (0.5 - 0.3) / 0.4 = 0.5, so the size
// is 25 + 0.5 * 3 = 26.5 and sin gives 4, capped at 1. DimFade expects 4 * 0.1 = 0.4, which shows
// that the fade is applied before the cap; applied after it, the result would be 0.1.
INSTANTIATE_TEST_SUITE_P(Cases, TimedWord,
                         ::testing::Values(TimedWordCase{"AtStart", 0.3f, 1.0f, false, 0, 0},
                                           TimedWordCase{"AtEnd", 0.7f, 1.0f, false, 0, 0},
                                           TimedWordCase{"Before", 0.1f, 1.0f, false, 0, 0},
                                           TimedWordCase{"Middle", 0.5f, 1.0f, true, 1.0f, 26.5f},
                                           // sin(0.025 * 3.141592) * 4 and 25 + 0.025 * 3
                                           TimedWordCase{"JustInside", 0.31f, 1.0f, true, 0.31395f, 25.075f},
                                           TimedWordCase{"DimFade", 0.5f, 0.1f, true, 0.4f, 26.5f}),
                         [](const ::testing::TestParamInfo<TimedWordCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TimedWordCurve, ReachesFullOpacityNearAnEighthOfTheWindow) {
    // sin(m * 3.141592) * 4 = 1 at m = asin(0.25) / 3.141592, about 0.0804.
    EXPECT_LT(timedWordAlpha(0.3f + 0.4f * 0.080f, 0.3f, 0.7f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(timedWordAlpha(0.3f + 0.4f * 0.081f, 0.3f, 0.7f, 1.0f), 1.0f);
    // The curve is symmetric: 0.919 is as far from the end as 0.081 is from the start.
    EXPECT_FLOAT_EQ(timedWordAlpha(0.3f + 0.4f * 0.919f, 0.3f, 0.7f, 1.0f), 1.0f);
    EXPECT_LT(timedWordAlpha(0.3f + 0.4f * 0.920f, 0.3f, 0.7f, 1.0f), 1.0f);
}

TEST(TimedWordText, PercentSignsAreDrawnNotInterpreted) {
    ensureGLContext(640, 480);
    GLState::reset();
    gView.init(640, 480);
    ASSERT_NE(TextureManager::create(), nullptr);
    ASSERT_TRUE(gTextureManager->addRenderTarget(256, 256, "font32x32"));
    ASSERT_TRUE(gFont.build(32, 32, gTextureManager, "font32x32"));
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    // Used as a printf format, this text would look for arguments that are not there, and the
    // glyph count would not be four.
    drawTimedWord(10, 450, 0.5f, 25, 0.3f, 0.7f, 1.0f, "%s%n");
    const GLint used = glRenderMode(GL_RENDER);
    float right = 0.0f;
    for (GLint i = 0; i < used;) {
        const int count = static_cast<int>(buffer[i + 1]);
        i += 2;
        // GL_2D gives only x and y for each corner, hence steps of two here.
        for (int v = 0; v < count; ++v, i += 2) {
            right = std::max(right, buffer[i]);
        }
    }
    EXPECT_FLOAT_EQ(right, 10.0f + 4 * 26.5f) << "four glyphs: %, S, %, N";
    TextureManager::release(nullptr);
}

}  // namespace
