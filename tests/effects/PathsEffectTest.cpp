/*
 * Tests the Paths effect in two ways: by the numbers of its ribbon and by the pixels of its
 * frames. PathsConstruction builds a separate PathsRibbon from the picture the effect was given
 * and follows it from the knots through the sampled curve to the cube colours. PathsFrames places
 * an effect in time and compares rendered frames with each other and with brightness limits. The
 * picture has to be registered before the effect is constructed, because a picture that is too
 * small leaves the effect unbuilt.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "effects/PackedColour.h"
#include "effects/PathsEffect.h"
#include "effects/PathsRibbon.h"
#include "math/HermiteCurve.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"

namespace {

constexpr float kTolerance = 1e-5f;

// Mean of one colour channel over a rectangle of a frame, rows counted from the bottom.
double meanChannel(const std::vector<uint8_t>& pixels, int channel, int x0, int y0, int x1, int y1) {
    double sum = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // A pixel takes four bytes, so channel 0 is red and 2 is blue. The cast makes the
            // index arithmetic run in size_t.
            sum += pixels[(static_cast<size_t>(y) * EffectTestBed::kWidth + x) * 4 + channel];
        }
    }
    // The rectangle must not be empty, since its area is the divisor.
    return sum / ((x1 - x0) * (y1 - y0));
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Each test gets its own effect, ribbon and sample buffer. The ASSERT in SetUp keeps a test from
// running on an effect that was not built.
class PathsConstruction : public ::testing::Test {
protected:
    void SetUp() override {
        EffectTestBed::registerStandInPicture("visual11", 256, 256);
        effect = std::make_unique<PathsEffect>();
        ASSERT_TRUE(effect->isBuilt());
        // The ribbon as the effect builds it, and room for its samples as the effect keeps.
        ribbon = PathsRibbon::build(gTextureManager->getTexture("visual11")->getPixels());
        samples.resize(PathsEffect::kSampleCapacity);
    }
    std::unique_ptr<PathsEffect> effect;
    PathsRibbon ribbon;
    std::vector<Vector3> samples;
};

TEST_F(PathsConstruction, KnotsComeFromTheirSeed) {
    ASSERT_EQ(ribbon.knots.size(), static_cast<size_t>(PathsEffect::kKnotCount));
    const PathKnot& first = ribbon.knots[0];
    expectNear(first.position, Vector3(-0.878f, -0.668f, -0.056f), kTolerance);
    expectNear(first.tangent, Vector3(0.033175f, 0.227698f, 0.049008f), kTolerance);
    // The spins are much larger than the tangents and carry a larger float rounding error, hence
    // the wider tolerance.
    expectNear(first.tangentSpin, Vector3(2.400128f, 8.331335f, 6.031736f), 1e-4f);
    expectNear(ribbon.knots[1].position, Vector3(-0.204f, -0.984f, -0.678f), kTolerance);
    for (int k = 0; k < PathsEffect::kKnotCount; ++k) {
        const PathKnot& knot = ribbon.knots[k];
        for (const float c : {knot.position.x, knot.position.y, knot.position.z}) {
            // The top value 0.998 can itself occur, so it is included, with 1e-6 of slack for
            // rounding; the tangent and spin ranges exclude their upper bounds.
            ASSERT_TRUE(c >= -1.0f && c <= 0.998f + 1e-6f) << "knot " << k;
        }
        for (const float c : {knot.tangent.x, knot.tangent.y, knot.tangent.z}) {
            ASSERT_TRUE(c >= 0.0f && c < 0.754f) << "knot " << k;
        }
        for (const float c : {knot.tangentSpin.x, knot.tangentSpin.y, knot.tangentSpin.z}) {
            ASSERT_TRUE(c >= 0.0f && c < 12.566f) << "knot " << k;
        }
    }
}

TEST_F(PathsConstruction, CubeColoursStartAtPixel7153) {
    const uint8_t* const pixels = gTextureManager->getTexture("visual11")->getPixels();
    for (const int i : {0, 1, 1179, 1259}) {
        // Sample i takes the pixel i places after the offset, across row ends. With an offset of
        // 7153, sample 1259 reads pixel 8412, so the picture needs at least 33 rows of 256.
        const uint8_t* const pixel = pixels + (PathsEffect::kColourOffset + i) * 4;
        const uint32_t colour = ribbon.sampleColour[i];
        EXPECT_EQ(packed::red(colour), pixel[0]) << i;
        EXPECT_EQ(packed::green(colour), pixel[1]) << i;
        EXPECT_EQ(packed::blue(colour), pixel[2]) << i;
    }
}

TEST_F(PathsConstruction, EverySegmentGivesTwentySamplesStartingAtItsKnot) {
    for (const float progress : {0.0f, 0.37f, 0.999f}) {
        SCOPED_TRACE(testing::Message() << "progress " << progress);
        ASSERT_EQ(ribbon.sampleCurve(progress, samples), PathsEffect::kCubeCount);
        const Matrix3 tumble = PathsEffect::tumble(progress);
        // The last knot only ends a segment and starts none, so the loop stops one short of it.
        for (int i = 0; i + 1 < PathsEffect::kKnotCount; ++i) {
            const Vector3 expected = ribbon.knots[i].position * tumble;
            // Compared without a tolerance: the first sample of a segment has to be the knot
            // itself, turned by the tumble, with no rounding from the curve. The vector stands to
            // the left of the matrix, and swapping them would turn it the other way.
            ASSERT_EQ(samples[PathsEffect::kSamplesPerSegment * i], expected) << "knot " << i;
        }
    }
}

TEST_F(PathsConstruction, AtTheStartTheCurveKeepsItsStoredTangents) {
    // At progress 0 neither the tangent spin nor the tumble has any effect, so the samples can be
    // compared with a plain curve through the stored knots.
    ribbon.sampleCurve(0.0f, samples);
    const PathKnot& from = ribbon.knots[3];
    const PathKnot& to = ribbon.knots[4];
    HermiteCurve curve;
    // Both tangents go between the two positions: start, start tangent, end tangent, end.
    curve.set(from.position, from.tangent, to.tangent, to.position);
    // Steps are 0.05 apart, so these are the curve at 0.05, 0.5 and 0.95. Step 20 would be the
    // next knot, which belongs to the following segment.
    for (const int step : {1, 10, 19}) {
        expectNear(samples[PathsEffect::kSamplesPerSegment * 3 + step],
                   curve.evaluate(0.05f * static_cast<float>(step)), 1e-5f);
    }
}

TEST(PathsCubeSize, PulsesBetweenItsBounds) {
    const float pi = 3.14159265f;
    // The three cases fit 0.02 + 0.007 * cos(36 * t + 0.57 * index): 0.027 at phase 0 and 0.013 at
    // phase pi. For index 11, t is chosen to bring the phase to 2 pi, which gives 0.027 again.
    EXPECT_NEAR(PathsEffect::cubeHalfSize(0, 0.0f), 0.027f, 1e-6f);
    EXPECT_NEAR(PathsEffect::cubeHalfSize(0, pi / 36.0f), 0.013f, 1e-6f);
    EXPECT_NEAR(PathsEffect::cubeHalfSize(11, (2.0f * pi - 0.57f * 11.0f) / 36.0f), 0.027f, 1e-5f);
}

TEST(PathsSmallPicture, RefusesToStartAndSaysWhy) {
    EffectTestBed::registerStandInPicture("visual11", 256, 32);
    PathsEffect effect;
    EXPECT_FALSE(effect.isBuilt());
    // An effect that was not built also has to refuse its times, so a caller can notice the
    // failure here as well.
    EXPECT_FALSE(effect.setTimes(129500, 154000));
    const std::string log = EffectTestBed::logText();
    EXPECT_NE(log.find("PathsEffect"), std::string::npos) << log;
    EXPECT_NE(log.find("visual11"), std::string::npos) << log;
    EXPECT_NE(log.find("256 x 256"), std::string::npos) << log;
}

class PathsFrames : public ::testing::Test {
protected:
    // The effect is constructed after the test bed is set up and placed before any frame is drawn,
    // because frameAt asks for times within its window.
    void SetUp() override {
        EffectTestBed::setUp();
        effect = std::make_unique<PathsEffect>();
        EffectTestBed::place(*effect, "paths");
    }
    std::vector<uint8_t> frameAt(float progress) {
        return EffectTestBed::renderFrame(*effect, EffectTestBed::timeAt("paths", progress));
    }
    std::unique_ptr<PathsEffect> effect;
};

TEST_F(PathsFrames, TheRibbonShowsAroundTheTealCentre) {
    const std::vector<uint8_t> middle = frameAt(0.5f);
    EffectTestBed::savePng(frameAt(0.003f), "paths-0.003");
    EffectTestBed::savePng(frameAt(0.2f), "paths-0.2");
    EffectTestBed::savePng(middle, "paths-0.5");
    EffectTestBed::savePng(frameAt(0.99f), "paths-0.99");
    EXPECT_GT(meanBrightness(middle, 0, 0, 640, 480), 5.0);
    // The nested cubes add their teal light at the centre of the screen, which shines brightest
    // (the ribbon's colours added on top may saturate it to white).
    const double centre = meanBrightness(middle, 300, 220, 340, 260);
    // The centre has to be bright in itself and also twice as bright as the whole frame, so an
    // evenly bright frame fails.
    EXPECT_GT(centre, 200.0);
    EXPECT_GT(centre, 2.0 * meanBrightness(middle, 0, 0, 640, 480));
    // Blue may equal red, because a centre saturated to white has both at 255.
    EXPECT_GE(meanChannel(middle, 2, 300, 220, 340, 260), meanChannel(middle, 0, 300, 220, 340, 260));
}

TEST_F(PathsFrames, RepeatedAndSoughtFramesRepeatAndANearbyTimeDiffers) {
    const std::vector<uint8_t> first = frameAt(0.6f);
    EXPECT_LT(compareFrames(frameAt(0.6f), first).beyondRounding, kRepeatTolerance);
    // Drawing another time in between shows that nothing carries over from one frame to the next.
    frameAt(0.1f);
    EXPECT_LT(compareFrames(frameAt(0.6f), first).beyondRounding, kRepeatTolerance);
    const uint32_t nearby = EffectTestBed::timeAt("paths", 0.6f) + 500;
    // The difference has to exceed four times the repeat tolerance, so rounding noise cannot pass
    // for movement.
    EXPECT_GT(compareFrames(EffectTestBed::renderFrame(*effect, nearby), first).beyondRounding,
              4 * kRepeatTolerance);
}

}  // namespace
