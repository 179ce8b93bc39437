#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "diag/Log.h"
#include "effects/PalikkaEffect.h"
#include "gl/GLState.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"
#include "support/GLTestContext.h"

namespace {

constexpr int kWidth = EffectTestBed::kWidth;
constexpr int kHeight = EffectTestBed::kHeight;
constexpr int kCentreColumn = 64;  // x = 0
constexpr int kCentreRow = 40;     // y = 0

PalikkaEffect& palikka() {
    static std::unique_ptr<PalikkaEffect> effect;
    if (!effect) {
        EffectTestBed::setUp();
        effect = std::make_unique<PalikkaEffect>();
        EffectTestBed::place(*effect, "palikka");
    }
    return *effect;
}

}  // namespace

TEST(PalikkaEffectTest, TunnelTablesGiveDistanceByRadiusAndAngleByDirection) {
    const PalikkaEffect& effect = palikka();
    ASSERT_TRUE(effect.isReady());
    struct Cell {
        int row;
        int column;
        int32_t distance;
        int32_t angle;
    };
    const Cell cells[] = {
        {kCentreRow, kCentreColumn + 1, 10240, 0},            // x = 1, y = 0
        {kCentreRow, kCentreColumn - 1, 10240, 205887},       // x = -1: angle pi
        {0, 0, 135, -163213},                                 // x = -64, y = -40: 10240 / 75.47
        {kCentreRow + 3, kCentreColumn + 4, 2048, 42178},     // x = 4, y = 3: radius 5
        {79, 127, 135, 35708},                                // x = 63, y = 39: 10240 / 74.09 = 138.2?
    };
    for (const Cell& cell : cells) {
        const double x = cell.column - 64, y = cell.row - 40;
        EXPECT_EQ(effect.getDistance(cell.row, cell.column), static_cast<int32_t>(10240.0 / std::sqrt(x * x + y * y)))
            << cell.row << "," << cell.column;
        EXPECT_EQ(effect.getAngle(cell.row, cell.column), static_cast<int32_t>(std::atan2(y, x) * 65536.0));
    }
    EXPECT_EQ(effect.getDistance(kCentreRow, kCentreColumn + 1), 10240);
    EXPECT_EQ(effect.getDistance(kCentreRow + 3, kCentreColumn + 4), 2048);
    EXPECT_EQ(effect.getAngle(kCentreRow, kCentreColumn + 1), 0);
}

TEST(PalikkaEffectTest, CentreColumnBorrowsItsRightNeighboursDistance) {
    const PalikkaEffect& effect = palikka();
    for (int row : {0, 20, kCentreRow, 41, 79}) {
        EXPECT_EQ(effect.getDistance(row, kCentreColumn), effect.getDistance(row, kCentreColumn + 1)) << row;
    }
    EXPECT_EQ(effect.getAngle(kCentreRow, kCentreColumn), 0);
    EXPECT_EQ(effect.getAngle(0, kCentreColumn), static_cast<int32_t>(-1.5707963267948966 * 65536.0));
    EXPECT_EQ(effect.getAngle(79, kCentreColumn), static_cast<int32_t>(1.5707963267948966 * 65536.0));
}

TEST(PalikkaEffectTest, CopiesTheTunnelPictureAndScrollsItsDepth) {
    const PalikkaEffect& effect = palikka();
    const Texture* tunnel = gTextureManager->getTexture("visual2");
    ASSERT_EQ(effect.getPixels().size(), 262144u);
    EXPECT_EQ(std::memcmp(effect.getPixels().data(), tunnel->getPixels(), 262144), 0);
    // Over the whole window the depth coordinate advances by 3200 texels (12.5 wraps).
    for (int column : {0, 30, 65, 100}) {
        const int startU = effect.texelAt(10, column, 0.0f).u;
        const int endU = effect.texelAt(10, column, 1.0f).u;
        EXPECT_EQ(endU, (startU + 3200) & 255) << column;
    }
}

TEST(PalikkaEffectTest, RefusesATunnelPictureSmallerThanTheCopy) {
    ensureGLContext(kWidth, kHeight);
    if (gTextureManager != nullptr) {
        TextureManager::release(gLog);
    }
    EffectTestBed::registerStandInPicture("visual2", 256, 128);
    PalikkaEffect effect;
    EXPECT_FALSE(effect.setTimes(28000, 57000));
    EXPECT_TRUE(effect.getPixels().empty());
    const std::string log = EffectTestBed::logText();
    EXPECT_NE(log.find("PalikkaEffect cannot start: visual2.pcx is 256 x 128, needs at least 256 x 256"),
              std::string::npos)
        << log;
    TextureManager::release(gLog);
}

TEST(PalikkaEffectTest, WallShowsTheTunnelFadesInAndRepeats) {
    PalikkaEffect& effect = palikka();
    const uint32_t middleTime = EffectTestBed::timeAt("palikka", 0.5f);
    const std::vector<uint8_t> dawn = EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("palikka", 0.003f));
    const std::vector<uint8_t> middle = EffectTestBed::renderFrame(effect, middleTime);
    const std::vector<uint8_t> twice = EffectTestBed::renderFrame(effect, middleTime);
    const std::vector<uint8_t> late = EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("palikka", 0.8f));
    const std::vector<uint8_t> back = EffectTestBed::renderFrame(effect, middleTime);
    EffectTestBed::savePng(middle, "palikka-0.50");
    EffectTestBed::savePng(late, "palikka-0.80");
    EffectTestBed::savePng(EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("palikka", 0.15f)), "palikka-0.15");

    EXPECT_LT(meanBrightness(dawn, 0, 0, kWidth, kHeight), 3.0);
    EXPECT_GT(meanBrightness(late, 0, 0, kWidth, kHeight), 20.0);
    EXPECT_LT(compareFrames(middle, twice).beyondRounding, kRepeatTolerance);
    EXPECT_LT(compareFrames(middle, back).beyondRounding, kRepeatTolerance);
    const std::vector<uint8_t> nearby = EffectTestBed::renderFrame(effect, middleTime + 500);
    EXPECT_GT(compareFrames(middle, nearby).beyondRounding, 4 * kRepeatTolerance);
    // The word sits in the bottom left only in the middle of the window.
    EXPECT_GT(nearWhiteShare(middle, 12, 6, 120, 28), 0.08);
    EXPECT_LT(nearWhiteShare(late, 12, 6, 120, 28), 0.02);
    EXPECT_FALSE(GLState::isEnabled(GLState::BLENDING));
    EXPECT_TRUE(GLState::isEnabled(GLState::DEPTH_MASK));
    GLfloat lineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1.0f);
}
