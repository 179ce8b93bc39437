/*
 * Checks the random walk behind the system effect first as plain data, point by point, and then as
 * rendered frames. The data tests read a SystemWalk built straight from the visual11 pixels, while
 * the frame test draws through a SystemEffect placed on the timeline. Both are built on first use
 * and kept in function statics, so tests can share them. The test with the short picture swaps
 * visual11 for its own, so it builds a separate effect and releases the texture manager when done.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

#include "diag/Log.h"
#include "effects/SystemEffect.h"
#include "effects/SystemWalk.h"
#include "gl/GLState.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"
#include "support/GLTestContext.h"
#include "timeline/Random.h"

namespace {

constexpr int kWidth = EffectTestBed::kWidth;
constexpr int kHeight = EffectTestBed::kHeight;
constexpr float kGridTolerance = 1e-4f;

// The test bed is set up before the constructor runs because the effect needs visual11 to start;
// place then puts it on the timeline. Later calls skip all of this and return the same object.
SystemEffect& systemEffect() {
    static std::unique_ptr<SystemEffect> effect;
    if (!effect) {
        EffectTestBed::setUp();
        effect = std::make_unique<SystemEffect>();
        EffectTestBed::place(*effect, "system");
    }
    return *effect;
}

// The pixels are read through gTextureManager, four bytes each, so don't keep the pointer across a
// release of the manager.
const uint8_t* colourPicture() {
    EffectTestBed::setUp();
    return gTextureManager->getTexture("visual11")->getPixels();
}

// The walk as the effect builds it.
const SystemWalk& builtWalk() {
    static const SystemWalk walk = SystemWalk::build(colourPicture());
    return walk;
}

void expectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

}  // namespace

TEST(SystemEffectTest, WalkStartsWithTheStepsOfSeedSix) {
    ASSERT_TRUE(systemEffect().isBuilt());
    const std::vector<Vector3>& points = builtWalk().points;
    ASSERT_EQ(points.size(), static_cast<size_t>(SystemEffect::kPointCount));
    // rand() after srand(6): 58, 6673, 30119, 15745, 5206 -> steps 4, 1, 5, 1, 4.
    expectNear(points[0], Vector3(0, 0, 0.2f));
    // Each draw is taken modulo 6: 58 % 6 = 4 moves +z from the origin, 6673 % 6 = 1 moves -x and
    // 30119 % 6 = 5 moves -z. Point 0 is therefore already one step out, not the origin itself.
    expectNear(points[1], Vector3(-0.2f, 0, 0.2f));
    expectNear(points[2], Vector3(-0.2f, 0, 0));
    expectNear(points[3], Vector3(-0.4f, 0, 0));
    expectNear(points[4], Vector3(-0.4f, 0, 0.2f));
}

TEST(SystemEffectTest, WalkStaysOnTheGridInsideTheCubeOneStepAtATime) {
    const std::vector<Vector3>& points = builtWalk().points;
    ASSERT_EQ(points.size(), static_cast<size_t>(SystemEffect::kPointCount));
    float reach = 0.0f;
    for (int i = 0; i < SystemEffect::kPointCount; ++i) {
        const Vector3& point = points[static_cast<size_t>(i)];
        // Coordinates are whole multiples of 0.2 up to 2.4, twelve steps from the centre. Dividing
        // by 0.2 multiplies the float error by five, hence the wider 1e-3.
        for (float value : {point.x, point.y, point.z}) {
            EXPECT_LE(std::fabs(value), 2.4f + kGridTolerance) << i;
            EXPECT_NEAR(value / 0.2f, std::round(value / 0.2f), 1e-3f) << i;
            reach = std::max(reach, std::fabs(value));
        }
        const Vector3 previous = i == 0 ? Vector3() : points[static_cast<size_t>(i - 1)];
        const Vector3 step = point - previous;
        // The sum of the parts and the length are both 0.2 only when a single axis moved: 0.1 on
        // two axes also sums to 0.2, but its length is 0.141.
        const float moved = std::fabs(step.x) + std::fabs(step.y) + std::fabs(step.z);
        EXPECT_NEAR(moved, 0.2f, kGridTolerance) << i;
        EXPECT_NEAR(step.length(), 0.2f, kGridTolerance) << i;
    }
    // The walk does reach the faces of the cube, so the rejected steps were exercised.
    EXPECT_NEAR(reach, 2.4f, kGridTolerance);
}

TEST(SystemEffectTest, ColoursAndWalkAreTheSameAfterOtherDraws) {
    const SystemWalk& first = builtWalk();
    // Point i takes its colour from pixel 7153 + i, with red in the low byte and alpha dropped.
    // Point 2999 reads pixel 10152, which a 256 x 30 picture with its 7680 pixels doesn't have.
    for (int i : {0, 1000, 2999}) {
        const uint8_t* pixel = colourPicture() + static_cast<size_t>(7153 + i) * 4;
        EXPECT_EQ(first.pointColours[static_cast<size_t>(i)],
                  static_cast<uint32_t>(pixel[0] | pixel[1] << 8 | pixel[2] << 16));
    }
    // An extra draw moves the generator on, so the second walk matches only if its steps don't
    // depend on earlier draws.
    kovaroRand();
    const SystemWalk second = SystemWalk::build(colourPicture());
    for (size_t i : {0, 1500, 2999}) {
        EXPECT_EQ(first.points[i], second.points[i]);
    }
}

TEST(SystemEffectTest, RefusesAColourPictureTooShort) {
    ensureGLContext(kWidth, kHeight);
    // An earlier test may have left the full-size visual11 loaded; when this test runs alone there
    // may be no manager yet.
    if (gTextureManager != nullptr) {
        TextureManager::release(gLog);
    }
    EffectTestBed::registerStandInPicture("visual11", 256, 30);
    SystemEffect effect;
    EXPECT_FALSE(effect.setTimes(85000, 101000));
    const std::string log = EffectTestBed::logText();
    EXPECT_NE(log.find("SystemEffect cannot start: visual11.pcx is 256 x 30, needs at least 256 x 256"),
              std::string::npos)
        << log;
    TextureManager::release(gLog);
}

TEST(SystemEffectTest, GlowingStructureFadesInShowsItsWordAndRepeats) {
    SystemEffect& effect = systemEffect();
    const uint32_t middleTime = EffectTestBed::timeAt("system", 0.5f);
    const std::vector<uint8_t> middle = EffectTestBed::renderFrame(effect, middleTime);
    EffectTestBed::savePng(middle, "system-0.50");

    // Calling drawScene directly gives the scene without its glow, so the clear and the viewport
    // have to be done here.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, kWidth, kHeight);
    effect.drawScene(0.5f, 1.0f);
    const std::vector<uint8_t> sharp = readPixels(kWidth, kHeight);
    GLState::disable(GLState::BLENDING);
    EffectTestBed::savePng(sharp, "system-0.50-sharp");
    const double sharpMean = meanBrightness(sharp, 0, 0, kWidth, kHeight);
    EXPECT_GT(sharpMean, 5.0);
    EXPECT_GT(meanBrightness(middle, 0, 0, kWidth, kHeight), sharpMean * 1.3);

    const std::vector<uint8_t> dawn =
        EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("system", 0.003f));
    EXPECT_LT(meanBrightness(dawn, 0, 0, kWidth, kHeight), 3.0);
    const std::vector<uint8_t> late =
        EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("system", 0.85f));
    EffectTestBed::savePng(late, "system-0.85");
    EffectTestBed::savePng(EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("system", 0.1f)),
                           "system-0.10");
    // The word's box is 128 x 22 pixels, so 0.08 means about 225 near-white pixels and 0.02 about
    // 56.
    EXPECT_GT(nearWhiteShare(middle, 12, 6, 140, 28), 0.08);
    EXPECT_LT(nearWhiteShare(late, 12, 6, 140, 28), 0.02);
    // The structure blurs under the averaging pair: a repeat may differ by the blur's settling.
    EXPECT_LT(compareFrames(EffectTestBed::renderFrame(effect, middleTime), middle).beyondSettling,
              kRepeatTolerance);
    const std::vector<uint8_t> nearby = EffectTestBed::renderFrame(effect, middleTime + 500);
    // This shows that the repeat check can tell frames apart: a moved structure must differ by
    // well over the tolerance.
    EXPECT_GT(compareFrames(middle, nearby).beyondRounding, 4 * kRepeatTolerance);
    EXPECT_TRUE(GLState::isEnabled(GLState::LINE_SMOOTH));
    EXPECT_FALSE(GLState::isEnabled(GLState::BLENDING));
}
