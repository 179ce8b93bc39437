/*
 * Builds the Life effect and its world from registered pictures and holds their numbers, their
 * refusal to start and their drawn frames against fixed expectations. LifeConstruction builds a
 * second LifeWorld from the same visual11 pixels, so creatures, terrain and colours can be read
 * directly, without rendering. LifeFrames places an effect on the test bed's timeline and judges
 * the pixels it draws. Pictures have to be registered before an effect is constructed, because
 * whether it is built depends on them. The exact creature values belong to one sequence of random
 * draws, so changing the number or order of draws shifts them.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/LifeEffect.h"
#include "effects/LifeWorld.h"
#include "effects/PackedColour.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"
#include "support/GLTestContext.h"
#include "timeline/Random.h"

namespace {

constexpr float kTolerance = 1e-4f;

// Uses EXPECT rather than ASSERT, so one run reports all three components even when the first is
// off.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(LifeCreatureWalk, FirstWalkAfterSeedSixteen) {
    // The seed has to be set before the walk: 269 and the points below hold for the sequence that
    // starts at 16.
    kovaroSrand(16);
    LifeCreature creature;
    // The return value is not the number of points: 269 comes back although 256 were asked for.
    EXPECT_EQ(creature.walk(0.1f, 0.7f, 256), 269);
    expectNear(creature.points[0], Vector3(0.1f, 0.0f, 0.0f), 1e-7f);
    Vector3 sum;
    for (int i = 0; i < static_cast<int>(creature.points.size()); ++i) {
        const Vector3& point = creature.points[i];
        // The limit applies to each axis separately, so points stay in a cube of half size 0.7,
        // not in a sphere. ASSERT ends the test at the first bad point instead of reporting
        // hundreds.
        ASSERT_TRUE(std::fabs(point.x) <= 0.7f && std::fabs(point.y) <= 0.7f && std::fabs(point.z) <= 0.7f)
            << i;
        if (i > 0) {
            ASSERT_NEAR((point - creature.points[i - 1]).length(), 0.1f, 1e-5f) << "step " << i;
        }
    }
    // Taken as a copy, because centring moves the points in place; a reference would compare the
    // moved point with itself.
    const Vector3 first = creature.points[0];
    creature.centreOnAverage();
    for (int i = 0; i < static_cast<int>(creature.points.size()); ++i) {
        sum += creature.points[i];
    }
    // The length of the sum over 256 is the distance of the average from the origin, so a sum up
    // to about 0.00256 long still passes. Nothing assigns sum before the loop adds to it, so this
    // relies on a default Vector3 being zero.
    EXPECT_NEAR(sum.length() / 256.0f, 0.0f, 1e-5f);
    // Guards against a centring that does nothing, which the average alone would not reveal if the
    // walk happened to be balanced.
    EXPECT_NE(creature.points[0], first);
}

// Gives each test a freshly built effect and a world of its own. A fatal failure in SetUp keeps
// googletest from running the test body, so the tests may use both without checking them again.
class LifeConstruction : public ::testing::Test {
protected:
    void SetUp() override {
        EffectTestBed::registerStandInPicture("visual11", 256, 256);
        EffectTestBed::registerStandInPicture("credits", 256, 256);
        effect = std::make_unique<LifeEffect>();
        ASSERT_TRUE(effect->isBuilt());
        // The world as the effect builds it.
        world = LifeWorld::build(gTextureManager->getTexture("visual11")->getPixels());
        // The tests index creatures up to 399 directly, so a wrong count has to stop them here.
        ASSERT_EQ(world.creatures.size(), static_cast<size_t>(LifeEffect::kCreatureCount));
    }
    std::unique_ptr<LifeEffect> effect;
    LifeWorld world;
};

TEST_F(LifeConstruction, CreatureZeroStartsMiddlesAndEndsWhereItsDrawsSay) {
    const LifeCreature& first = world.creatures[0];
    expectNear(first.start, Vector3(-1.3404f, 0.4782f, -41.172f), kTolerance);
    expectNear(first.middle, Vector3(-0.0365f, 1.8278f, 0.0f), kTolerance);
    expectNear(first.end, Vector3(-0.9735f, 0.4315f, 20.0362f), kTolerance);
    EXPECT_EQ(first.startTangent, Vector3(0.0f, 0.0f, 3.0f));
    EXPECT_EQ(first.middleTangent, Vector3(0.0f, 0.0f, 1.0f));
    // The ranges include their lower bound and exclude the upper one, as for a random fraction
    // that stays below 1. Creature 0 starts at z = -41.172, inside -42 to -39.
    for (int i = 0; i < LifeEffect::kCreatureCount; ++i) {
        const LifeCreature& creature = world.creatures[i];
        ASSERT_EQ(creature.points.size(), static_cast<size_t>(LifeEffect::kWalkLength));
        ASSERT_TRUE(creature.start.z >= -42.0f && creature.start.z < -39.0f) << i;
        ASSERT_TRUE(creature.middle.y >= 1.3f && creature.middle.y < 2.3f) << i;
        ASSERT_TRUE(creature.end.z >= 20.0f && creature.end.z < 22.0f) << i;
        ASSERT_FLOAT_EQ(creature.death - creature.birth, 0.5f) << i;
    }
}

TEST_F(LifeConstruction, CreaturesLiveHalfTheEffectFromTheirBirth) {
    LifeCreature::Pose pose;
    struct Case {
        int creature;
        float progress;
        bool visible;
    };
    // The cases fit a birth at index / 400 and a life of 0.5. At 0.6005, creature 40 (0.1 to 0.6)
    // is gone, 41 (0.1025 to 0.6025) is still there, 240 (from 0.6) has appeared and 241 (from
    // 0.6025) has not.
    const Case cases[] = {
        {40, 0.6005f, false},  {41, 0.6005f, true},   {240, 0.6005f, true},
        {241, 0.6005f, false}, {399, 0.9974f, false}, {399, 0.9999f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.creatures[c.creature].place(c.progress, pose), c.visible)
            << "creature " << c.creature << " at " << c.progress;
    }
    // Placed again so that pose belongs to creature 399 whatever the order of the cases above.
    ASSERT_TRUE(world.creatures[399].place(0.9999f, pose));
    EXPECT_FALSE(pose.asLines) << "the last creature is still a cube when the effect ends";
}

TEST_F(LifeConstruction, AtHalfItsLifeTheCubeBecomesAnInvisibleTangleAtTheSamePoint) {
    const LifeCreature& creature = world.creatures[7];
    LifeCreature::Pose cube;
    LifeCreature::Pose lines;
    // A life lasts 0.5, so 0.25 after birth is its middle, where the second form takes over.
    const float half = creature.birth + 0.25f;
    ASSERT_TRUE(creature.place(creature.birth + 0.2499f, cube));
    ASSERT_TRUE(creature.place(half, lines));
    EXPECT_FALSE(cube.asLines);
    EXPECT_TRUE(lines.asLines);
    // Looser than the check on the lines, because the cube is sampled 0.0001 before the middle and
    // has not quite arrived.
    EXPECT_LT((cube.position - creature.middle).length(), 0.01f);
    expectNear(lines.position, creature.middle, 1e-5f);
    // Scale and line share both start from zero, so the change of form does not show as a jump.
    EXPECT_NEAR(lines.scale, 0.0f, 1e-5f);
    EXPECT_NEAR(lines.lineShare, 0.0f, 1e-5f);

    LifeCreature::Pose last;
    // The moment of death still counts as alive: place returns true there, with the creature at
    // its end point and at full scale.
    ASSERT_TRUE(creature.place(creature.death, last));
    expectNear(last.position, creature.end, 1e-4f);
    EXPECT_NEAR(last.scale, 1.0f, 1e-5f);
}

TEST(LifeSlab, OnlyStrictlyInsidePointsAreLeftOut) {
    struct Case {
        Vector3 v;
        bool inside;
    };
    // The cases put the slab's bounds at 0.8 either side in x, 0 to 3.6 in y and about 0.2 either
    // side in z. Points exactly on a face count as outside; making a comparison inclusive would
    // break the rows with 0.8, 0, 3.6 or 0.2.
    const Case cases[] = {
        {Vector3(0.0f, 1.0f, 0.0f), true},  {Vector3(0.79f, 3.59f, -0.19f), true},
        {Vector3(0.8f, 1.0f, 0.0f), false}, {Vector3(-0.8f, 1.0f, 0.0f), false},
        {Vector3(0.0f, 0.0f, 0.0f), false}, {Vector3(0.0f, 3.6f, 0.0f), false},
        {Vector3(0.0f, 1.0f, 0.2f), false}, {Vector3(0.0f, 1.0f, -0.21f), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LifeEffect::insideSlab(c.v), c.inside) << c.v.x << ", " << c.v.y << ", " << c.v.z;
    }
}

TEST_F(LifeConstruction, TerrainHeightsAndRaisedBlocks) {
    expectNear(world.vertexPosition(0, 0), Vector3(-10.0f, 0.0f, -10.0f), 1e-5f);
    EXPECT_NEAR(LifeEffect::terrainHeight(32, 32), -0.13536f, 1e-5f);
    EXPECT_NEAR(LifeEffect::terrainHeight(63, 63), 0.02678f, 1e-5f);
    // Vertices lie 0.3125 apart: -10 + 63 * 0.3125 = 9.6875, one step short of 10.
    EXPECT_NEAR(world.vertexPosition(63, 63).x, 9.6875f, 1e-5f);
    EXPECT_NEAR(world.vertexPosition(63, 63).z, 9.6875f, 1e-5f);

    struct Corner {
        int row;
        int column;
    };
    for (const Corner block : {Corner{16, 19}, Corner{19, 52}, Corner{7, 4}}) {
        for (const Corner corner :
             {Corner{block.row, block.column}, Corner{block.row, block.column + 1},
              Corner{block.row + 1, block.column}, Corner{block.row + 1, block.column + 1}}) {
            const float raise = world.vertexPosition(corner.row, corner.column).y -
                                LifeEffect::terrainHeight(corner.row, corner.column);
            // At least 2 rather than exactly 2, because a corner shared by neighbouring blocks may
            // be raised more than once.
            EXPECT_GE(raise, 2.0f - 1e-4f) << corner.row << ", " << corner.column;
        }
    }
    float totalRaise = 0.0f;
    for (int row = 0; row < LifeEffect::kGridDepth; ++row) {
        for (int column = 0; column < LifeEffect::kGridWidth; ++column) {
            totalRaise += world.vertexPosition(row, column).y - LifeEffect::terrainHeight(row, column);
        }
    }
    // 50 blocks raise 4 corners by 2 each, 400 in all. The sum stays the same when blocks share
    // corners, as long as raises add up instead of replacing each other. The wide tolerance
    // absorbs float rounding over the whole grid.
    EXPECT_NEAR(totalRaise, 50.0f * 4.0f * 2.0f, 1e-2f);
}

TEST_F(LifeConstruction, ColoursComeFromVisual11) {
    const uint8_t* const pixels = gTextureManager->getTexture("visual11")->getPixels();
    for (const int i : {0, 399}) {
        const uint8_t* const pixel = pixels + (LifeEffect::kCreatureColourOffset + i) * 4;
        EXPECT_EQ(packed::red(world.creatureColour[i]), pixel[0]);
        EXPECT_EQ(packed::green(world.creatureColour[i]), pixel[1]);
        EXPECT_EQ(packed::blue(world.creatureColour[i]), pixel[2]);
    }
    // Cells are numbered in rows of 63, picture pixels in rows of 256. Row 62, column 62 is
    // therefore cell 3968 but pixel 15934, and mixing up the two widths would pick another colour.
    const int lastCell = 62 * 63 + 62;
    const uint8_t* const pixel = pixels + (62 * 256 + 62) * 4;
    // Each cell has two faces, here 7936 and 7937. Red is read from the second and blue from the
    // first, so both have to take the same pixel.
    EXPECT_EQ(packed::red(world.faceColour[2 * lastCell + 1]), pixel[0]);
    EXPECT_EQ(packed::blue(world.faceColour[2 * lastCell]), pixel[2]);
}

TEST(LifeCredits, AlphaRampsUpHoldsAndRampsDown) {
    struct Case {
        float progress;
        float alpha;
    };
    // Alpha climbs from 0 at 0.6 to 0.7 at 0.65, holds until 0.9 and falls to 0 at 0.98. Halfway
    // up, 0.025 / 0.05 * 0.7 = 0.35; halfway down, 0.04 / 0.08 * 0.7 = 0.35.
    const Case cases[] = {
        {0.55f, 0.0f}, {0.6f, 0.0f},   {0.625f, 0.35f}, {0.65f, 0.7f}, {0.8f, 0.7f},
        {0.9f, 0.7f},  {0.94f, 0.35f}, {0.98f, 0.0f},   {0.99f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(LifeEffect::creditsAlpha(c.progress), c.alpha, 1e-3f) << "p = " << c.progress;
    }
}

TEST(LifeSmallPicture, RefusesToStartAndSaysWhy) {
    EffectTestBed::registerStandInPicture("visual11", 256, 128);
    EffectTestBed::registerStandInPicture("credits", 64, 64);
    LifeEffect effect;
    EXPECT_FALSE(effect.isBuilt());
    EXPECT_FALSE(effect.setTimes(172000, 196000));
    const std::string log = EffectTestBed::logText();
    // Looks for the effect, the picture and the needed size separately, so the wording around them
    // may change.
    EXPECT_NE(log.find("LifeEffect"), std::string::npos) << log;
    EXPECT_NE(log.find("visual11"), std::string::npos) << log;
    EXPECT_NE(log.find("256 x 256"), std::string::npos) << log;
}

class LifeFrames : public ::testing::Test {
protected:
    // The test bed comes first, then the effect, then its place in time; frameAt needs all three.
    void SetUp() override {
        EffectTestBed::setUp();
        effect = std::make_unique<LifeEffect>();
        EffectTestBed::place(*effect, "life");
    }
    std::vector<uint8_t> frameAt(float progress) {
        return EffectTestBed::renderFrame(*effect, EffectTestBed::timeAt("life", progress));
    }
    std::unique_ptr<LifeEffect> effect;
};

TEST_F(LifeFrames, TerrainSlabAndCreaturesShow) {
    const std::vector<uint8_t> middle = frameAt(0.45f);
    EffectTestBed::savePng(frameAt(0.05f), "life-0.05");
    EffectTestBed::savePng(frameAt(0.2f), "life-0.2");
    EffectTestBed::savePng(middle, "life-0.45");
    // A low bar that only tells a drawn scene from a black frame; the saved pictures are there for
    // judging the details by eye.
    EXPECT_GT(meanBrightness(middle, 0, 0, 640, 480), 5.0);
}

TEST_F(LifeFrames, RepeatedAndSoughtFramesRepeatAndANearbyTimeDiffers) {
    // The first frame of a process meets a state cache that no earlier effect has switched
    // (Depth Mask still cached off while GL writes depth); the demo never shows such a frame.
    frameAt(0.2f);
    const std::vector<uint8_t> first = frameAt(0.7f);
    EXPECT_LT(compareFrames(frameAt(0.7f), first).beyondRounding, kRepeatTolerance);
    // A jump to another time and back shows that a frame follows from its time alone, not from the
    // frame drawn before it.
    frameAt(0.3f);
    EXPECT_LT(compareFrames(frameAt(0.7f), first).beyondRounding, kRepeatTolerance);
    const uint32_t nearby = EffectTestBed::timeAt("life", 0.7f) + 500;
    EXPECT_GT(compareFrames(EffectTestBed::renderFrame(*effect, nearby), first).beyondRounding,
              4 * kRepeatTolerance);
}

// The credits quad at p = 0.8 (z = -5.2) covers about x 398 to 621 and y 0 to 218 of the
// 640 x 480 frame, counted from the bottom left; a small margin absorbs its drift.
struct Region {
    // x1 and y1 lie just past the region, so kCreditsArea is 260 pixels wide and 235 high.
    int x0, y0, x1, y1;
};
constexpr Region kCreditsArea{380, 0, 640, 235};

// Returns a sum, not a mean, so a single faintly lit pixel cannot vanish in an average. Whole
// numbers of this size are exact in a double, which lets the caller compare with 0.0. Alpha is
// left out.
double brightnessOutside(const std::vector<uint8_t>& pixels, const Region& region) {
    double sum = 0.0;
    for (int y = 0; y < EffectTestBed::kHeight; ++y) {
        for (int x = 0; x < EffectTestBed::kWidth; ++x) {
            if (x >= region.x0 && x < region.x1 && y >= region.y0 && y < region.y1) {
                continue;
            }
            const uint8_t* const pixel =
                pixels.data() + (static_cast<size_t>(y) * EffectTestBed::kWidth + x) * 4;
            sum += pixel[0] + pixel[1] + pixel[2];
        }
    }
    return sum;
}

TEST_F(LifeFrames, CreditsShowAtTheLowerRightOnlyBetween06And098) {
    struct Case {
        float progress;
        bool visible;
    };
    // The visible cases include weak ones: at 0.62 alpha is 0.28, at 0.95 about 0.26. At 0.6 the
    // ramp is still at zero.
    const Case cases[] = {{0.55f, false}, {0.6f, false},   {0.62f, true},  {0.8f, true},
                          {0.95f, true},  {0.985f, false}, {0.999f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "p = " << c.progress);
        // drawCredits is called directly, not through renderFrame, so the test sets the viewport
        // and clears the previous case's pixels itself.
        glViewport(0, 0, EffectTestBed::kWidth, EffectTestBed::kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        effect->drawCredits(c.progress);
        const std::vector<uint8_t> pixels = readPixels(EffectTestBed::kWidth, EffectTestBed::kHeight);
        EXPECT_EQ(brightnessOutside(pixels, kCreditsArea), 0.0);
        const double inside =
            meanBrightness(pixels, kCreditsArea.x0, kCreditsArea.y0, kCreditsArea.x1, kCreditsArea.y1);
        if (c.visible) {
            EXPECT_GT(inside, 2.0);
        } else {
            EXPECT_EQ(inside, 0.0);
        }
    }
}

TEST_F(LifeFrames, CreditsFrameAndTheLastFrameBeforeTheEnd) {
    const std::vector<uint8_t> credits = frameAt(0.8f);
    EffectTestBed::savePng(credits, "life-0.8");
    // One time unit before 196000, the end time used in LifeSmallPicture.
    const std::vector<uint8_t> last = EffectTestBed::renderFrame(*effect, 195999);
    EffectTestBed::savePng(last, "life-last");
    EXPECT_GT(meanBrightness(credits, kCreditsArea.x0, kCreditsArea.y0, kCreditsArea.x1, kCreditsArea.y1),
              2.0);
    // Faded out, credits gone: the demo ends on black.
    EXPECT_LT(meanBrightness(last, 0, 0, EffectTestBed::kWidth, EffectTestBed::kHeight), 0.5);
}

}  // namespace
