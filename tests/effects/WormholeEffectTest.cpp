#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/PackedColour.h"
#include "effects/WormholeEffect.h"
#include "effects/WormholeFunnel.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"

namespace {

constexpr float kTolerance = 1e-4f;

// Works only once visual11 is registered, which SetUp does before it calls this.
const uint8_t* visual11Pixels() { return gTextureManager->getTexture("visual11")->getPixels(); }

// Each test gets a fresh effect and a funnel built separately from the same pixels, so the
// funnel's data can be read directly. If the effect isn't built, the ASSERT in SetUp keeps the
// test body from running.
class WormholeConstruction : public ::testing::Test {
protected:
    void SetUp() override {
        EffectTestBed::registerStandInPicture("visual11", 256, 256);
        effect = std::make_unique<WormholeEffect>();
        ASSERT_TRUE(effect->isBuilt());
        // The funnel as the effect builds it.
        funnel = WormholeFunnel::build(visual11Pixels());
    }
    std::unique_ptr<WormholeEffect> effect;
    WormholeFunnel funnel;
};

struct GridCase {
    int row;
    int column;
    Vector3 position;
    // Set for each case because z runs from about 0.06 to 100000000, too wide a span for one
    // absolute tolerance.
    float zTolerance;
};

TEST_F(WormholeConstruction, GridPointsFollowTheFunnel) {
    // Depth is 70.56 divided by the squared distance from grid point 25, 25, counted in grid
    // steps. Corner 0, 0 gives 70.56 / (625 + 625) = 0.056448, and a direct neighbour gives 70.56
    // / 1. At the centre the distance is zero, so a fixed 100000000 stands there and is compared
    // exactly. One grid step is 0.04 in x and y.
    const GridCase cases[] = {
        {0, 0, Vector3(-1.0f, -1.0f, 0.056448f), 1e-6f},
        {25, 26, Vector3(0.04f, 0.0f, 70.55999f), 1e-4f},
        {25, 24, Vector3(-0.04f, 0.0f, 70.55999f), 1e-4f},
        {25, 25, Vector3(0.0f, 0.0f, 100000000.0f), 0.0f},
        {49, 49, Vector3(0.96f, 0.96f, 70.56f / 1152.0f), 1e-6f},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "grid point " << c.row << ", " << c.column);
        const MeshVertex& point = funnel.gridPoint(c.row, c.column);
        EXPECT_NEAR(point.position.x, c.position.x, kTolerance);
        EXPECT_NEAR(point.position.y, c.position.y, kTolerance);
        EXPECT_NEAR(point.position.z, c.position.z, c.zTolerance);
        EXPECT_NEAR(point.u, 0.02f * c.column, kTolerance);
        EXPECT_NEAR(point.v, 0.02f * c.row, kTolerance);
    }
}

TEST_F(WormholeConstruction, FloatingCubesComeFromSeventeen) {
    const Vector3 expected[] = {Vector3(-1.84371f, 0.59274f, -2.18522f),
                                Vector3(-0.73445f, -1.71569f, 0.84989f)};
    // The first two cubes pin the exact order of the draws; the loop below checks the rest only
    // against their box. That box is 3.7 wide on each axis, with z shifted back by 0.37.
    for (int n = 0; n < 2; ++n) {
        EXPECT_NEAR(funnel.particles[n].x, expected[n].x, kTolerance) << n;
        EXPECT_NEAR(funnel.particles[n].y, expected[n].y, kTolerance) << n;
        EXPECT_NEAR(funnel.particles[n].z, expected[n].z, kTolerance) << n;
    }
    ASSERT_EQ(funnel.particles.size(), static_cast<size_t>(WormholeEffect::kParticleCount));
    for (int n = 0; n < WormholeEffect::kParticleCount; ++n) {
        const Vector3& centre = funnel.particles[n];
        ASSERT_TRUE(centre.x >= -1.85f && centre.x < 1.85f && centre.y >= -1.85f && centre.y < 1.85f &&
                    centre.z >= -2.22f && centre.z < 1.48f)
            << "floating cube " << n << " outside its box";
    }
}

TEST_F(WormholeConstruction, PictureCopyKeepsThePackedPixels) {
    // The indices include both ends of the first picture row, the start of the second and the last
    // pixel of 256 x 256. Packed colours are compared channel by channel, so alpha is left out.
    for (const int index : {0, 255, 256, 26197, 27496, 65535}) {
        const uint8_t* const pixel = visual11Pixels() + index * 4;
        const uint32_t colour = funnel.pictureCopy[index];
        EXPECT_EQ(packed::red(colour), pixel[0]) << index;
        EXPECT_EQ(packed::green(colour), pixel[1]) << index;
        EXPECT_EQ(packed::blue(colour), pixel[2]) << index;
    }
}

TEST_F(WormholeConstruction, ColoursSlideAlongTheGridAndWrap) {
    struct Case {
        int row;
        int column;
        float progress;
        int index;
    };
    // The expected index is the fraction of 3p + u times 256, plus v times 65536, each cut to a
    // whole number. Row 10, column 20 has u = 0.4 and v = 0.2, so 102.4 and 13107.2 give 102 +
    // 13107. At row 0, column 49 and p = 0.3 the sum is 0.9 + 0.98 = 1.88, whose fraction 0.88
    // gives 225.
    const Case cases[] = {
        {0, 0, 0.0f, 0},
        {10, 20, 0.0f, 102 + 13107},
        {49, 49, 0.0f, 250 + 64225},
        // 3p + u passes 1: the column part wraps back to the start of the picture row.
        {0, 49, 0.3f, 225},
        {0, 10, 0.11f, 135},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(funnel.gridColourIndex(c.row, c.column, c.progress), c.index)
            << c.row << ", " << c.column << " at " << c.progress;
    }
    // An index outside the picture would read past the copy, so the whole grid is tried. The last
    // row starts at 64225 and the column part adds at most 255, which stays below 65536.
    for (const float progress : {0.0f, 0.33f, 0.5f, 0.999f}) {
        for (int row = 0; row < WormholeEffect::kGridHeight; ++row) {
            for (int column = 0; column < WormholeEffect::kGridWidth; ++column) {
                const int index = funnel.gridColourIndex(row, column, progress);
                ASSERT_TRUE(index >= 0 && index < WormholeEffect::kPicturePixels)
                    << row << ", " << column << " at " << progress << " reads " << index;
            }
        }
    }
}

TEST_F(WormholeConstruction, CubeSizesStayInTheirRanges) {
    for (int row = 0; row < WormholeEffect::kGridHeight; row += 7) {
        for (int column = 0; column < WormholeEffect::kGridWidth; ++column) {
            // Grid cubes vary by 0.0064 around a half size of 0.02, floating ones by 0.01 around
            // 0.03. The extra 1e-6 allows for float rounding at the limits.
            const float h = WormholeEffect::gridCubeHalfSize(row, column, 0.37f);
            ASSERT_TRUE(h >= 0.0136f - 1e-6f && h <= 0.0264f + 1e-6f) << h;
        }
    }
    for (int n = 0; n < WormholeEffect::kParticleCount; ++n) {
        const float h = WormholeEffect::particleHalfSize(n);
        ASSERT_TRUE(h >= 0.02f - 1e-6f && h <= 0.04f + 1e-6f) << h;
    }
}

// Uses no fixture, since WormholeConstruction insists on a built effect. A picture that is too
// small must leave the effect unbuilt and make setTimes fail, with a log entry that names the
// picture, the size needed and the colour red.
TEST(WormholeSmallPicture, RefusesToStartAndSaysWhy) {
    EffectTestBed::registerStandInPicture("visual11", 128, 128);
    WormholeEffect effect;
    EXPECT_FALSE(effect.isBuilt());
    EXPECT_FALSE(effect.setTimes(101300, 129500));
    const std::string log = EffectTestBed::logText();
    EXPECT_NE(log.find("visual11"), std::string::npos) << log;
    EXPECT_NE(log.find("256 x 256"), std::string::npos) << log;
    EXPECT_NE(log.find("#ff0000"), std::string::npos) << log;
}

class WormholeFrames : public ::testing::Test {
protected:
    void SetUp() override {
        EffectTestBed::setUp();
        effect = std::make_unique<WormholeEffect>();
        EffectTestBed::place(*effect, "wormhole");
    }
    std::vector<uint8_t> frameAt(float progress) {
        return EffectTestBed::renderFrame(*effect, EffectTestBed::timeAt("wormhole", progress));
    }
    std::unique_ptr<WormholeEffect> effect;
};

TEST_F(WormholeFrames, TheFunnelGlowsAfterTheQuickFadeIn) {
    // Progress 0.002 is still early in the fade-in, which is only half done at 0.005.
    const std::vector<uint8_t> early = frameAt(0.002f);
    const std::vector<uint8_t> middle = frameAt(0.5f);
    EffectTestBed::savePng(early, "wormhole-0.002");
    EffectTestBed::savePng(middle, "wormhole-0.5");
    EffectTestBed::savePng(frameAt(0.1f), "wormhole-0.1");
    EffectTestBed::savePng(frameAt(0.96f), "wormhole-0.96");
    const double middleBrightness = meanBrightness(middle, 0, 0, 640, 480);
    EXPECT_GT(middleBrightness, 10.0);
    EXPECT_LT(meanBrightness(early, 0, 0, 640, 480), middleBrightness * 0.5);
}

TEST_F(WormholeFrames, RepeatedAndSoughtFramesRepeatAndANearbyTimeDiffers) {
    // The first frame of a process meets GL and the state cache fresh from set-up; in the demo
    // every effect follows earlier frames. After these (the fade-in test's, then 0.1) the
    // driver cuts the next frame's batches where its repeats differ the most measured.
    for (const float progress : {0.002f, 0.5f, 0.1f, 0.96f, 0.1f}) {
        // The pictures are thrown away; only the state these frames leave behind matters.
        frameAt(progress);
    }
    const std::vector<uint8_t> first = frameAt(0.4f);
    EXPECT_LT(compareFrames(frameAt(0.4f), first).beyondRounding, kRepeatTolerance);
    // Jumping ahead and back shows that a frame depends on the time asked for and not on the frame
    // drawn before it.
    frameAt(0.8f);
    EXPECT_LT(compareFrames(frameAt(0.4f), first).beyondRounding, kRepeatTolerance);
    // A small step in time must change the picture by more than four times the tolerance, or the
    // repeat checks above would prove little.
    const uint32_t nearby = EffectTestBed::timeAt("wormhole", 0.4f) + 500;
    EXPECT_GT(compareFrames(EffectTestBed::renderFrame(*effect, nearby), first).beyondRounding,
              4 * kRepeatTolerance);
}

}  // namespace
