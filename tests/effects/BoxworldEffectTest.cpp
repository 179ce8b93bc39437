#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "diag/Log.h"
#include "effects/BoxworldEffect.h"
#include "effects/BoxworldLattice.h"
#include "gl/GLState.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"
#include "support/GLTestContext.h"
#include "timeline/Random.h"

namespace {

constexpr int kWidth = EffectTestBed::kWidth;
constexpr int kHeight = EffectTestBed::kHeight;

// Built on the first call, so the tests work in any selection; set-up has to come before the
// effect is constructed and placed.
BoxworldEffect& boxworld() {
    static std::unique_ptr<BoxworldEffect> effect;
    if (!effect) {
        EffectTestBed::setUp();
        effect = std::make_unique<BoxworldEffect>();
        EffectTestBed::place(*effect, "boxworld");
    }
    return *effect;
}

const uint8_t* colourPicture() {
    EffectTestBed::setUp();
    return gTextureManager->getTexture("visual11")->getPixels();
}

// The lattice as the effect builds it.
const BoxworldLattice& builtLattice() {
    static const BoxworldLattice lattice = BoxworldLattice::build(colourPicture());
    return lattice;
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(BoxworldEffectTest, LatticeStartsAtItsJitteredCornerAndColumnsReachTheTop) {
    ASSERT_TRUE(boxworld().isBuilt());
    const std::vector<Vector3>& boxes = builtLattice().boxPositions;
    ASSERT_EQ(boxes.size(), static_cast<size_t>(BoxworldEffect::kBoxCount));
    // srand(22) gives 110, 14808, 21034: the jitter (0.15 * 0.1034, 0.07 * 0.4808, 0.15 * 0.011).
    expectNear(boxes[0], Vector3(-1.48449f, -3.96634f, -1.49835f), 1e-5f);
    for (int column : {0, 7, 35}) {
        const Vector3& top = boxes[static_cast<size_t>(column * 23 + 22)];
        EXPECT_GE(top.y, 3.6522f - 1e-4f) << column;
        EXPECT_LT(top.y, 3.6522f + 0.07f) << column;
        // The next box starts the next column at the bottom again.
        if (column < 35) {
            EXPECT_LT(boxes[static_cast<size_t>(column * 23 + 23)].y, -3.93f);
        }
    }
    const Vector3& last = boxes[827];
    EXPECT_GE(last.x, 1.0f);
    EXPECT_LT(last.x, 1.15f);
    EXPECT_GE(last.z, 1.0f);
    EXPECT_LT(last.z, 1.15f);
}

TEST(BoxworldEffectTest, ReseedsSoEarlierDrawsChangeNothing) {
    const BoxworldLattice& first = builtLattice();
    for (int i = 0; i < 1000; ++i) {
        kovaroRand();
    }
    const BoxworldLattice second = BoxworldLattice::build(colourPicture());
    for (size_t i : {0, 400, 827}) {
        EXPECT_EQ(first.boxPositions[i], second.boxPositions[i]);
    }
    for (size_t j : {0, 60, 119}) {
        EXPECT_EQ(first.streaks[j].lower, second.streaks[j].lower);
        EXPECT_EQ(first.streaks[j].upper, second.streaks[j].upper);
    }
}

TEST(BoxworldEffectTest, StreaksFallFromAboveIntoTheDepthsInsideTheLattice) {
    const BoxworldLattice& lattice = builtLattice();
    ASSERT_EQ(lattice.streaks.size(), static_cast<size_t>(BoxworldEffect::kStreakCount));
    for (int j = 0; j < BoxworldEffect::kStreakCount; ++j) {
        const BoxworldLattice::Streak& streak = lattice.streaks[static_cast<size_t>(j)];
        const float height = streak.upper.y - streak.lower.y;
        EXPECT_GE(height, 180.5f - 1e-3f) << j;
        EXPECT_LT(height, 200.0f) << j;
        EXPECT_GE(streak.lower.x, -1.0f);
        EXPECT_LT(streak.lower.x, 1.0f);
        EXPECT_GE(streak.lower.y, -200.0f);
        EXPECT_LT(streak.lower.y, 0.0f);
        EXPECT_EQ(streak.upper.x, streak.lower.x);
        EXPECT_EQ(streak.upper.z, streak.lower.z);
    }
    const uint8_t* pixel = colourPicture() + 17153 * 4;
    EXPECT_EQ(lattice.boxColours[0], static_cast<uint32_t>(pixel[0] | pixel[1] << 8 | pixel[2] << 16));
}

TEST(BoxworldEffectTest, RefusesAColourPictureTooSmall) {
    ensureGLContext(kWidth, kHeight);
    if (gTextureManager != nullptr) {
        TextureManager::release(gLog);
    }
    // Only the width is too small, so the refusal must come from checking both dimensions and not
    // just the height.
    EffectTestBed::registerStandInPicture("visual11", 200, 256);
    BoxworldEffect effect;
    EXPECT_FALSE(effect.setTimes(57000, 85000));
    const std::string log = EffectTestBed::logText();
    EXPECT_NE(log.find("BoxworldEffect cannot start: visual11.pcx is 200 x 256"), std::string::npos) << log;
    EXPECT_NE(log.find("needs at least 256 x 256"), std::string::npos) << log;
    TextureManager::release(gLog);
}

TEST(BoxworldEffectTest, GlowBrightensTheSharpSceneAndFramesRepeat) {
    BoxworldEffect& effect = boxworld();
    const uint32_t middleTime = EffectTestBed::timeAt("boxworld", 0.5f);
    const std::vector<uint8_t> glowing = EffectTestBed::renderFrame(effect, middleTime);
    EffectTestBed::savePng(glowing, "boxworld-0.50");

    // The same scene without the glow: one full-size drawing, nothing added.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(0, 0, kWidth, kHeight);
    effect.drawScene(0.5f, 1.0f);
    const std::vector<uint8_t> sharp = readPixels(kWidth, kHeight);
    EffectTestBed::savePng(sharp, "boxworld-0.50-sharp");
    const double sharpMean = meanBrightness(sharp, 0, 0, kWidth, kHeight);
    EXPECT_GT(sharpMean, 5.0);
    EXPECT_GT(meanBrightness(glowing, 0, 0, kWidth, kHeight), sharpMean * 1.5);

    const std::vector<uint8_t> dawn =
        EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("boxworld", 0.001f));
    EXPECT_LT(meanBrightness(dawn, 0, 0, kWidth, kHeight), 3.0);
    EffectTestBed::savePng(EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("boxworld", 0.2f)),
                           "boxworld-0.20");
    const std::vector<uint8_t> late =
        EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("boxworld", 0.8f));
    EffectTestBed::savePng(late, "boxworld-0.80");
    EXPECT_LT(compareFrames(EffectTestBed::renderFrame(effect, middleTime), glowing).beyondRounding,
              kRepeatTolerance);
    const std::vector<uint8_t> nearby = EffectTestBed::renderFrame(effect, middleTime + 500);
    EXPECT_GT(compareFrames(glowing, nearby).beyondRounding, 4 * kRepeatTolerance);
    EffectTestBed::renderFrame(effect, middleTime);
    // "EXPERIENCE" in the bottom left in the middle of the window only.
    EXPECT_GT(nearWhiteShare(glowing, 12, 6, 140, 28), 0.08);
    EXPECT_LT(nearWhiteShare(late, 12, 6, 140, 28), 0.02);
    EXPECT_FALSE(GLState::isEnabled(GLState::BLENDING));
    EXPECT_TRUE(GLState::isEnabled(GLState::DEPTH_MASK));
}
