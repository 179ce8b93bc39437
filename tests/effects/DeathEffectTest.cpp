#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/DeathEffect.h"
#include "effects/DeathFunnel.h"
#include "effects/PackedColour.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"

namespace {

constexpr float kTolerance = 1e-4f;

bool isFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class DeathConstruction : public ::testing::Test {
protected:
    void SetUp() override {
        EffectTestBed::registerStandInPicture("visual3", 256, 256);
        EffectTestBed::registerStandInPicture("visual11", 256, 256);
        effect = std::make_unique<DeathEffect>();
        ASSERT_TRUE(effect->isBuilt());
        // The funnel as the effect builds it.
        funnel = DeathFunnel::build(gTextureManager->getTexture("visual3")->getPixels(),
                                    gTextureManager->getTexture("visual11")->getPixels());
        ASSERT_EQ(funnel.particles.size(), static_cast<size_t>(DeathEffect::kParticleCount));
        ASSERT_EQ(funnel.faces.size(), static_cast<size_t>(DeathEffect::kFaceCount));
    }
    std::unique_ptr<DeathEffect> effect;
    DeathFunnel funnel;
};

TEST_F(DeathConstruction, FirstParticleStartsFromSeedSeven) {
    const DeathParticle& first = funnel.particles[0];
    EXPECT_NEAR(first.start.x, 0.43f, kTolerance);
    EXPECT_NEAR(first.start.y, 15.422f, kTolerance);
    EXPECT_NEAR(first.start.z, -9.878f, kTolerance);
    EXPECT_EQ(first.sink, Vector3(0.0f, -10.0f, 0.0f));
    for (int i = 0; i < DeathEffect::kParticleCount; ++i) {
        const DeathParticle& particle = funnel.particles[i];
        ASSERT_TRUE(particle.start.y >= 8.0f && particle.start.y < 18.0f) << i;
        ASSERT_TRUE(particle.middle.y >= 0.6f && particle.middle.y < 2.6f) << i;
        ASSERT_TRUE(std::fabs(particle.middle.x) <= 0.55f && std::fabs(particle.middle.z) <= 0.55f) << i;
        ASSERT_FLOAT_EQ(particle.endTime - particle.startTime, 0.4f) << i;
    }
}

TEST_F(DeathConstruction, OnlyTheFirst329ParticlesEverFly) {
    Vector3 centre;
    float halfSize = 0.0f;
    struct Case {
        int particle;
        float progress;
        bool flying;
    };
    const Case cases[] = {
        {0, 0.0001f, true},    {0, 0.41f, false},     {328, 0.9999f, true},
        {329, 0.9999f, false}, {459, 0.9999f, false}, {100, 0.3f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(funnel.placeParticle(c.particle, c.progress, centre, halfSize), c.flying)
            << "particle " << c.particle << " at " << c.progress;
    }
}

TEST_F(DeathConstruction, TheApproachHandsOverToThePlungeWithoutAJump) {
    for (const int index : {0, 57, 200}) {
        const DeathParticle& particle = funnel.particles[index];
        const float span = particle.endTime - particle.startTime;
        Vector3 before;
        Vector3 after;
        float sizeBefore = 0.0f;
        float sizeAfter = 0.0f;
        ASSERT_TRUE(funnel.placeParticle(index, particle.startTime + 0.7999f * span, before, sizeBefore));
        ASSERT_TRUE(funnel.placeParticle(index, particle.startTime + 0.8001f * span, after, sizeAfter));
        EXPECT_LT((before - particle.middle).length(), 0.01f) << index;
        EXPECT_LT((after - particle.middle).length(), 0.01f) << index;
        EXPECT_NEAR(sizeBefore, 0.1f, 1e-4f);
        EXPECT_NEAR(sizeAfter, 0.1f, 1e-4f);

        Vector3 last;
        float lastSize = 0.0f;
        ASSERT_TRUE(funnel.placeParticle(index, particle.endTime, last, lastSize));
        EXPECT_LT((last - particle.sink).length(), 1e-3f) << index;
        EXPECT_NEAR(lastSize, 0.04f, 1e-4f);
    }
}

TEST_F(DeathConstruction, TerrainIsAFunnelAroundTheAxis) {
    EXPECT_NEAR(funnel.vertexPosition(0, 0).x, -5.0f, kTolerance);
    EXPECT_NEAR(funnel.vertexPosition(0, 0).z, -5.0f, kTolerance);
    EXPECT_NEAR(funnel.vertexPosition(0, 0).y, -11.0f / std::sqrt(2048.0f), kTolerance);
    const Vector3& nextToAxis = funnel.vertexPosition(32, 33);
    EXPECT_NEAR(nextToAxis.x, 0.15625f, kTolerance);
    EXPECT_NEAR(nextToAxis.y, -11.0f, kTolerance);
    EXPECT_NEAR(nextToAxis.z, 0.0f, kTolerance);
    for (const int edge : {0, 63}) {
        for (int i = 0; i < 64; ++i) {
            for (const float y : {funnel.vertexPosition(edge, i).y, funnel.vertexPosition(i, edge).y}) {
                ASSERT_TRUE(y <= -11.0f / std::sqrt(2048.0f) && y >= -11.0f / 31.0f) << "rim height " << y;
            }
        }
    }
}

TEST_F(DeathConstruction, TheThroatIsFiniteDeepAndBlack) {
    const Vector3& axis = funnel.vertexPosition(32, 32);
    EXPECT_EQ(axis.x, 0.0f);
    EXPECT_EQ(axis.z, 0.0f);
    EXPECT_TRUE(std::isfinite(axis.y));
    EXPECT_LE(axis.y, -1000.0f);
    // The six triangles around the axis vertex: cells (31, 31) to (32, 32), q = row * 63 + column.
    const int axisFaces[] = {2 * (31 * 63 + 31) + 1, 2 * (31 * 63 + 32),     2 * (31 * 63 + 32) + 1,
                             2 * (32 * 63 + 31),     2 * (32 * 63 + 31) + 1, 2 * (32 * 63 + 32)};
    for (const int j : axisFaces) {
        const MeshFace& face = funnel.faces[j];
        const bool onAxis = &face.vertex0->position == &axis || &face.vertex1->position == &axis ||
                            &face.vertex2->position == &axis;
        EXPECT_TRUE(onAxis) << "face " << j;
        EXPECT_EQ(funnel.faceShade[j], 0.0f) << "face " << j;
    }
    for (int j = 0; j < DeathEffect::kFaceCount; ++j) {
        const MeshFace& face = funnel.faces[j];
        ASSERT_TRUE(isFinite(face.normal)) << "face " << j;
        ASSERT_NEAR(face.normal.length(), 1.0f, 1e-4f) << "face " << j;
    }
}

TEST_F(DeathConstruction, FunnelNormalsPointUpAndTheRingAroundTheThroatIsBrightest) {
    float brightest = 0.0f;
    for (int j = 0; j < DeathEffect::kFaceCount; ++j) {
        ASSERT_GT(funnel.faces[j].normal.y, 0.0f) << "face " << j;
        brightest = std::max(brightest, funnel.faceShade[j]);
    }
    EXPECT_NEAR(brightest, 0.6f, 0.05f);
    // Cell (24, 32) lies eight grid steps from the axis; the corner cell lies beyond the rim fade.
    EXPECT_GT(funnel.faceShade[2 * (24 * 63 + 32)], 0.5f);
    EXPECT_EQ(funnel.faceShade[DeathEffect::kFaceCount - 1], 0.0f);
}

TEST_F(DeathConstruction, ColoursComeFromTheirPictures) {
    const uint8_t* const terrain = gTextureManager->getTexture("visual3")->getPixels();
    struct Cell {
        int row;
        int column;
    };
    for (const Cell cell : {Cell{0, 0}, Cell{5, 40}, Cell{62, 62}}) {
        const int q = cell.row * 63 + cell.column;
        const uint8_t* const pixel = terrain + (cell.row * 256 + cell.column) * 4;
        for (const int face : {2 * q, 2 * q + 1}) {
            EXPECT_FLOAT_EQ(funnel.faceColour[face].x, pixel[0] / 256.0f) << face;
            EXPECT_FLOAT_EQ(funnel.faceColour[face].y, pixel[1] / 256.0f) << face;
            EXPECT_FLOAT_EQ(funnel.faceColour[face].z, pixel[2] / 256.0f) << face;
        }
    }
    const uint8_t* const particles = gTextureManager->getTexture("visual11")->getPixels();
    for (const int i : {0, 459}) {
        const uint8_t* const pixel = particles + (DeathEffect::kParticleColourOffset + i) * 4;
        EXPECT_EQ(packed::red(funnel.particleColour[i]), pixel[0]);
        EXPECT_EQ(packed::blue(funnel.particleColour[i]), pixel[2]);
    }
}

TEST(DeathRays, StrengthNeverReachesZero) {
    for (int step = 0; step <= 1000; ++step) {
        const float k = DeathEffect::rayStrength(step * 0.001f);
        // The strength is (|sin| * 3.8 + cos) * 0.1 + 0.6, which cannot leave (0 - 1) * 0.1 + 0.6
        // = 0.5 to (3.8 + 1) * 0.1 + 0.6 = 1.08.
        ASSERT_TRUE(k >= 0.5f - 1e-5f && k <= 1.08f + 1e-5f) << k;
    }
}

TEST(DeathSmallPicture, RefusesToStartAndSaysWhy) {
    // The terrain takes a pixel row for each of its 63 rows of cells, so 32 rows are too few. The
    // log has to name the effect, the picture and the size needed.
    EffectTestBed::registerStandInPicture("visual3", 256, 32);
    EffectTestBed::registerStandInPicture("visual11", 256, 256);
    DeathEffect effect;
    EXPECT_FALSE(effect.isBuilt());
    EXPECT_FALSE(effect.setTimes(154000, 172000));
    const std::string log = EffectTestBed::logText();
    EXPECT_NE(log.find("DeathEffect"), std::string::npos) << log;
    EXPECT_NE(log.find("visual3"), std::string::npos) << log;
    EXPECT_NE(log.find("256 x 63"), std::string::npos) << log;
}

class DeathFrames : public ::testing::Test {
protected:
    void SetUp() override {
        EffectTestBed::setUp();
        effect = std::make_unique<DeathEffect>();
        EffectTestBed::place(*effect, "death");
    }
    std::vector<uint8_t> frameAt(float progress) {
        return EffectTestBed::renderFrame(*effect, EffectTestBed::timeAt("death", progress));
    }
    std::unique_ptr<DeathEffect> effect;
};

TEST_F(DeathFrames, TheFunnelFadesInAndOut) {
    const std::vector<uint8_t> early = frameAt(0.02f);
    const std::vector<uint8_t> middle = frameAt(0.5f);
    const std::vector<uint8_t> late = frameAt(0.99f);
    EffectTestBed::savePng(early, "death-0.02");
    // The frames at 0.2 and 0.8 are saved for looking at; no check uses them.
    EffectTestBed::savePng(frameAt(0.2f), "death-0.2");
    EffectTestBed::savePng(middle, "death-0.5");
    EffectTestBed::savePng(frameAt(0.8f), "death-0.8");
    const double middleBrightness = meanBrightness(middle, 0, 0, 640, 480);
    // The other two limits are relative to this frame, so a floor is needed to keep a nearly black
    // middle from satisfying them.
    EXPECT_GT(middleBrightness, 5.0);
    EXPECT_LT(meanBrightness(early, 0, 0, 640, 480), middleBrightness * 0.5);
    EXPECT_LT(meanBrightness(late, 0, 0, 640, 480), middleBrightness * 0.3);
}

TEST_F(DeathFrames, RepeatedAndSoughtFramesRepeatAndANearbyTimeDiffers) {
    const std::vector<uint8_t> first = frameAt(0.3f);
    EXPECT_LT(compareFrames(frameAt(0.3f), first).beyondRounding, kRepeatTolerance);
    // Drawn only to move the effect to another time. The next frame must match the first one
    // again, so nothing may carry over from the frame before.
    frameAt(0.7f);
    EXPECT_LT(compareFrames(frameAt(0.3f), first).beyondRounding, kRepeatTolerance);
    const uint32_t nearby = EffectTestBed::timeAt("death", 0.3f) + 500;
    // An effect that stood still would pass both repeat checks, so a frame 500 time units later
    // must differ clearly.
    EXPECT_GT(compareFrames(EffectTestBed::renderFrame(*effect, nearby), first).beyondRounding,
              4 * kRepeatTolerance);
}

}  // namespace
