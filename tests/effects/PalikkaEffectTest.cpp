#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "diag/Log.h"
#include "effects/PalikkaEffect.h"
#include "effects/PalikkaTunnel.h"
#include "gl/GLState.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"
#include "support/GLTestContext.h"

namespace {

constexpr int kWidth = EffectTestBed::kWidth;
constexpr int kHeight = EffectTestBed::kHeight;
// x runs from -64 to 63 and y from -40 to 39, so adding these offsets gives columns 0 to 127 and
// rows 0 to 79.
constexpr int kCentreColumn = 64;  // x = 0
constexpr int kCentreRow = 40;     // y = 0

// Builds the effect on first use and then hands out the same object, so tests see whatever state
// an earlier one left in it. setUp() has to come before the constructor and place() after it;
// neither is repeated on later calls.
PalikkaEffect& palikka() {
    static std::unique_ptr<PalikkaEffect> effect;
    if (!effect) {
        EffectTestBed::setUp();
        effect = std::make_unique<PalikkaEffect>();
        EffectTestBed::place(*effect, "palikka");
    }
    return *effect;
}

// The tunnel as the effect builds it, from the picture the effect was built with.
const PalikkaTunnel& tunnel() {
    static const PalikkaTunnel built = [] {
        palikka();
        return PalikkaTunnel::build(gTextureManager->getTexture("visual2")->getPixels());
    }();
    return built;
}

// The tunnel coordinates of the cell at (x, y) as defined, in double: the angle's direction and
// the depth cos(a) * 40 / x * 256, both truncated toward zero.
int32_t tunnelAngle(int x, int y) { return static_cast<int32_t>(std::atan2(double(y), double(x)) * 65536.0); }
// x must not be 0, as the quotient has no int32_t value there. The cosine and x share their sign,
// so both sides of the tunnel give positive depths: (4, 3) gives 0.8 * 40 / 4 * 256 = 2048, and
// (-1, 0) gives -1 * 40 / -1 * 256 = 10240.
int32_t tunnelDistance(int x, int y) {
    return static_cast<int32_t>(std::cos(std::atan2(double(y), double(x))) * 40.0 / x * 256.0);
}

}  // namespace

TEST(PalikkaEffectTest, TunnelTablesFollowTheDepthAndAngleFormulas) {
    ASSERT_TRUE(palikka().isBuilt());
    const PalikkaTunnel& built = tunnel();
    // Worked out apart from the code: radius r = sqrt(x^2 + y^2) gives about 10240 / r, less where the cosine
    // falls a hair short of the exact ratio (x = -3, y = 4: 2047.99... truncates to 2047).
    struct Cell {
        int x;
        int y;
        int32_t distance;
        int32_t angle;
    };
    const Cell cells[] = {
        {1, 0, 10240, 0},         {-1, 0, 10240, 205887},  // angle pi
        {-64, -40, 135, -169279},                          // 10240 / 75.47
        {4, 3, 2048, 42172},                               // radius 5
        {63, 39, 138, 36327},                              // 10240 / 74.09
        {-3, 4, 2047, 145116},                             // radius 5, to the left
        {-24, -32, 255, -145116},                          // radius 40, to the left
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(testing::Message() << "x " << cell.x << ", y " << cell.y);
        EXPECT_EQ(built.distance(cell.y + kCentreRow, cell.x + kCentreColumn), cell.distance);
        EXPECT_EQ(built.angle(cell.y + kCentreRow, cell.x + kCentreColumn), cell.angle);
    }
    for (int y = -kCentreRow; y < kCentreRow; ++y) {
        for (int x = -kCentreColumn; x < kCentreColumn; ++x) {
            if (x != 0) {
                ASSERT_EQ(built.distance(y + kCentreRow, x + kCentreColumn), tunnelDistance(x, y))
                    << "x " << x << ", y " << y;
            }
            ASSERT_EQ(built.angle(y + kCentreRow, x + kCentreColumn), tunnelAngle(x, y))
                << "x " << x << ", y " << y;
        }
    }
}

// Each row sits 1.5 / 80 above the one below, added in double and stored as float.
TEST(PalikkaEffectTest, RowsStepUpByTheDoubleStepStoredAsFloat) {
    const PalikkaTunnel& built = tunnel();
    float rowY = -0.75f;
    for (int row = 0; row < PalikkaEffect::kRows; ++row) {
        EXPECT_EQ(built.rowY(row), rowY) << "row " << row;
        rowY = static_cast<float>(static_cast<double>(rowY) + 1.5 / 80.0);
    }
}

TEST(PalikkaEffectTest, CentreColumnBorrowsItsRightNeighboursDistance) {
    const PalikkaTunnel& built = tunnel();
    for (int row : {0, 20, kCentreRow, 41, 79}) {
        EXPECT_EQ(built.distance(row, kCentreColumn), built.distance(row, kCentreColumn + 1)) << row;
    }
    EXPECT_EQ(built.angle(kCentreRow, kCentreColumn), 0);
    EXPECT_EQ(built.angle(0, kCentreColumn), static_cast<int32_t>(-1.5707963267948966 * 65536.0));
    EXPECT_EQ(built.angle(79, kCentreColumn), static_cast<int32_t>(1.5707963267948966 * 65536.0));
}

TEST(PalikkaEffectTest, CopiesTheTunnelPictureAndScrollsItsDepth) {
    const PalikkaTunnel& built = tunnel();
    const Texture* const picture = gTextureManager->getTexture("visual2");
    ASSERT_EQ(built.picture.size(), 262144u);
    EXPECT_EQ(std::memcmp(built.picture.data(), picture->getPixels(), 262144), 0);
    // Over the whole window the depth coordinate advances by 3200 texels (12.5 wraps).
    for (int column : {0, 30, 65, 100}) {
        const int startU = built.texelAt(10, column, 0.0f).u;
        const int endU = built.texelAt(10, column, 1.0f).u;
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
    EXPECT_FALSE(effect.isBuilt());
    EXPECT_FALSE(effect.setTimes(28000, 57000));
    const std::string log = EffectTestBed::logText();
    EXPECT_NE(log.find("PalikkaEffect cannot start: visual2.pcx is 256 x 128, needs at least 256 x 256"),
              std::string::npos)
        << log;
    TextureManager::release(gLog);
}

// Pixel numbers count rows of 256 whatever the picture's width: a tunnel picture of 512 x 128
// holds all 65536 pixels the copy takes, so the effect starts and its tunnel copies them.
TEST(PalikkaEffectTest, TakesATunnelPictureOfAnotherWidthThatHoldsThePixels) {
    ensureGLContext(kWidth, kHeight);
    if (gTextureManager != nullptr) {
        TextureManager::release(gLog);
    }
    EffectTestBed::registerStandInPicture("visual2", 512, 128);
    const Texture* const tunnel = gTextureManager->getTexture("visual2");
    ASSERT_NE(tunnel, nullptr);
    PalikkaEffect effect;
    EXPECT_TRUE(effect.isBuilt());
    EXPECT_TRUE(effect.setTimes(28000, 57000));
    const PalikkaTunnel built = PalikkaTunnel::build(tunnel->getPixels());
    ASSERT_EQ(built.picture.size(), 262144u);
    EXPECT_EQ(std::memcmp(built.picture.data(), tunnel->getPixels(), 262144), 0);
    TextureManager::release(gLog);
}

TEST(PalikkaEffectTest, WallShowsTheTunnelFadesInAndRepeats) {
    PalikkaEffect& effect = palikka();
    const uint32_t middleTime = EffectTestBed::timeAt("palikka", 0.5f);
    const std::vector<uint8_t> dawn =
        EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("palikka", 0.003f));
    const std::vector<uint8_t> middle = EffectTestBed::renderFrame(effect, middleTime);
    const std::vector<uint8_t> twice = EffectTestBed::renderFrame(effect, middleTime);
    const std::vector<uint8_t> late =
        EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("palikka", 0.8f));
    const std::vector<uint8_t> back = EffectTestBed::renderFrame(effect, middleTime);
    EffectTestBed::savePng(middle, "palikka-0.50");
    EffectTestBed::savePng(late, "palikka-0.80");
    EffectTestBed::savePng(EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("palikka", 0.15f)),
                           "palikka-0.15");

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
