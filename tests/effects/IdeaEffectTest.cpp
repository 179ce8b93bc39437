/*
 * Checks the landscape data, the refusal to start and the finished frames of one effect. The data
 * tests read a landscape built separately from the seed, and the frame tests share one effect that
 * is built on first use. Construction draws random numbers, so the generator is seeded right
 * before each build. The refusal test swaps in its own pictures and releases the texture manager
 * when it is done.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

#include "diag/Log.h"
#include "effects/IdeaEffect.h"
#include "effects/IdeaLandscape.h"
#include "gl/GLState.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/EffectTestBed.h"
#include "support/GLTestContext.h"
#include "timeline/Random.h"

namespace {

constexpr int kWidth = EffectTestBed::kWidth;

// Built once per process: the construction is the expensive part of these tests.
IdeaEffect& idea() {
    static std::unique_ptr<IdeaEffect> effect;
    if (!effect) {
        // The pictures must be registered before the constructor reads them, and the seed is set
        // after that, directly before the construction, so that nothing can draw a number in
        // between.
        EffectTestBed::setUp();
        kovaroSrand(1);  // the generator's start state, whatever ran before in this process
        effect = std::make_unique<IdeaEffect>();
        EffectTestBed::place(*effect, "idea");
    }
    return *effect;
}

const uint8_t* picturePixels(const char* texture) {
    // Setting up here lets landscape() be called first in a process, before any effect exists. The
    // pointer belongs to the texture and must not be kept beyond the texture manager's release.
    EffectTestBed::setUp();
    return gTextureManager->getTexture(texture)->getPixels();
}

// The landscape as the effect builds it, from the generator's start state as the demo's first.
const IdeaLandscape& landscape() {
    // The lambda runs once, on the first call. Both pictures are fetched before the seed is set,
    // so the setup cannot disturb the random sequence that build() starts from.
    static const IdeaLandscape built = [] {
        const uint8_t* const particles = picturePixels("visual11");
        const uint8_t* const terrain = picturePixels("visual7");
        kovaroSrand(1);
        return IdeaLandscape::build(particles, terrain);
    }();
    return built;
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

uint32_t pixelOf(const char* texture, int index) {
    const uint8_t* p = gTextureManager->getTexture(texture)->getPixels() + static_cast<size_t>(index) * 4;
    // Packs red into the lowest byte, then green, then blue, and leaves the top byte 0. The bytes
    // 0x10, 0x20, 0x30 become 0x302010.
    return p[0] | p[1] << 8 | p[2] << 16;
}

}  // namespace

TEST(IdeaEffectTest, ParticlePathsComeFromTheGeneratorsStartState) {
    ASSERT_TRUE(idea().isBuilt());
    const IdeaLandscape& built = landscape();
    ASSERT_EQ(built.particles.size(), static_cast<size_t>(IdeaEffect::kParticleCount));
    const PointPath& first = built.particles[0].path;
    ASSERT_EQ(first.getPointCount(), 4);
    expectNear(first.getPoint(0), Vector3(3.0667f, -1.82665f, -11.24795f), 1e-5f);
    expectNear(first.getPoint(1), Vector3(0.0362f, 1.20845f, -7.925f), 1e-5f);
    expectNear(first.getPoint(3), Vector3(0.78625f, 1.17625f, 19.866f), 1e-5f);
    expectNear(built.particles[1].path.getPoint(0), Vector3(2.86955f, -1.9782f, -11.00865f), 1e-5f);
    // The first, a middle and the last particle stand for all 1600. The limit 69.1 is just under
    // eleven full turns in radians.
    for (int i : {0, 799, 1599}) {
        const IdeaLandscape::Particle& particle = built.particles[i];
        for (const Vector3& spin : {particle.spinStart, particle.spinEnd}) {
            for (float angle : {spin.x, spin.y, spin.z}) {
                EXPECT_GE(angle, 0.0f);
                EXPECT_LT(angle, 69.1f);
            }
        }
    }
}

TEST(IdeaEffectTest, ColoursComeFromTheirPicturesPixels) {
    const IdeaLandscape& built = landscape();
    EXPECT_EQ(built.particleColour[0], pixelOf("visual11", 17153));
    // Particles read consecutive pixels, so the last one uses 17153 + 1599 = 18752, which is row
    // 73 of a picture 256 wide.
    EXPECT_EQ(built.particleColour[1599], pixelOf("visual11", 17153 + 1599));
    // Cell (i, j) gives both its faces the pixel at row i, column j.
    const int i = 100, j = 37;
    // Cells are counted 127 to a row but pixels 256 to a row, so the two indices must not be
    // mixed: cell (100, 37) is cell 12737, while its pixel is 25637.
    const int q = i * 127 + j;
    EXPECT_EQ(built.faceColour[2 * q], pixelOf("visual7", i * 256 + j));
    EXPECT_EQ(built.faceColour[2 * q + 1], pixelOf("visual7", i * 256 + j));
    EXPECT_EQ(built.faceColour[built.faces.size() - 1], pixelOf("visual7", 126 * 256 + 126));
}

TEST(IdeaEffectTest, TerrainSwellsInTheMiddleAndSinksToTheCorners) {
    const IdeaLandscape& built = landscape();
    // This corner is exactly as far from (64, 64) as the fall-off reaches, so its height is 0. The
    // opposite corner is only 63 steps away in each direction and keeps a small height.
    expectNear(built.vertex(0, 0).position, Vector3(-9, 0, -9), 1e-6f);
    expectNear(built.vertex(64, 64).position, Vector3(0, 0.36156f, 0), 1e-5f);
    expectNear(built.vertex(127, 127).position, Vector3(8.859375f, 0.0048673f, 8.859375f), 1e-5f);
    // 127 * 127 cells of two triangles each.
    EXPECT_EQ(static_cast<int>(built.faces.size()), 32258);
    // Every face normal points up, and faces beyond about 8.49 from the origin get no light.
    for (int f = 0; f < static_cast<int>(built.faces.size()); f += 97) {
        // The step of 97 is odd, so the samples alternate between the first and the second
        // triangle of a cell.
        EXPECT_GT(built.faces[f].normal.y, 0.0f) << f;
    }
    EXPECT_EQ(built.faceShade[0], 0.0f);
    const int centreCell = 64 * 127 + 64;
    EXPECT_GT(built.faceShade[2 * centreCell], 0.5f);
    // Face 2q joins (i, j), (i, j + 1), (i + 1, j); face 2q + 1 the other half of the cell.
    const MeshFace& upper = built.faces[2 * centreCell + 1];
    // Addresses are compared, not positions: faces must refer to the mesh's own shared vertices,
    // and a copy with equal coordinates would fail.
    EXPECT_EQ(upper.vertex0, &built.vertex(64, 65));
    EXPECT_EQ(upper.vertex1, &built.vertex(65, 65));
    EXPECT_EQ(upper.vertex2, &built.vertex(65, 64));
}

TEST(IdeaEffectTest, CameraPathsRunThroughTheirThreePoints) {
    const IdeaLandscape& built = landscape();
    expectNear(built.eyePath.evaluate(0.0f), Vector3(1, 0.35f, -10), 1e-6f);
    // Half-way along, the path meets its middle point exactly, so the three points are evenly
    // spaced in progress.
    expectNear(built.eyePath.evaluate(0.5f), Vector3(4, 2.5f, -6), 1e-6f);
    expectNear(built.targetPath.evaluate(1.0f), Vector3(0, 1, 2), 1e-6f);
}

TEST(IdeaEffectTest, RefusesAPictureTooSmallToReadAndSaysWhichAndHowBig) {
    ensureGLContext(EffectTestBed::kWidth, EffectTestBed::kHeight);
    // setUp() is not used, since this test needs a picture of the wrong size. Whatever an earlier
    // test registered has to go first.
    if (gTextureManager != nullptr) {
        TextureManager::release(gLog);
    }
    // 256 x 64 holds 16384 pixels, fewer than the 17153 at which the particle colours start, so
    // reading them would run past the end. The other picture is large enough, which leaves one
    // cause for the refusal.
    EffectTestBed::registerStandInPicture("visual11", 256, 64);
    EffectTestBed::registerStandInPicture("visual7", 256, 256);
    kovaroSrand(1);
    IdeaEffect effect;
    EXPECT_FALSE(effect.isBuilt());
    // An effect that was not built must also turn down its time window, so the caller learns of
    // the failure from the return value.
    EXPECT_FALSE(effect.setTimes(0, 28000));
    // Nothing was built, so no random number was drawn.
    EXPECT_EQ(kovaroRand(), 41);
    const std::string log = EffectTestBed::logText();
    EXPECT_NE(log.find("IdeaEffect cannot start: visual11.pcx is 256 x 64, needs at least 256 x 256"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("#ff0000"), std::string::npos);
    // Drops the undersized picture, so that it does not stay registered for tests that run later
    // in this process.
    TextureManager::release(gLog);
}

TEST(IdeaEffectTest, FramesFadeInShowTheWordMidwayAndLookAsExpected) {
    IdeaEffect& effect = idea();
    const std::vector<uint8_t> dawn =
        EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("idea", 0.004f));
    const std::vector<uint8_t> early =
        EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("idea", 0.25f));
    const std::vector<uint8_t> middle =
        EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("idea", 0.5f));
    const std::vector<uint8_t> late =
        EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("idea", 0.75f));
    EffectTestBed::savePng(dawn, "idea-0.004");
    EffectTestBed::savePng(early, "idea-0.25");
    EffectTestBed::savePng(middle, "idea-0.50");
    EffectTestBed::savePng(late, "idea-0.75");
    // This frame is only saved for viewing; no check below reads it.
    EffectTestBed::savePng(EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("idea", 0.96f)),
                           "idea-0.96");

    EXPECT_LT(meanBrightness(dawn, 0, 0, kWidth, EffectTestBed::kHeight), 3.0);
    EXPECT_GT(meanBrightness(early, 0, 0, kWidth, EffectTestBed::kHeight), 20.0);
    // "IDEA" at 10 units from the left, 450 from the top, about 26 units high: bottom left.
    const double wordMiddle = nearWhiteShare(middle, 12, 6, 110, 28);
    // The same rectangle is measured before, during and after. The low shares at 0.25 and 0.75
    // show that the white pixels come from the word and not from the scene behind it.
    EXPECT_GT(wordMiddle, 0.08);
    EXPECT_LT(nearWhiteShare(early, 12, 6, 110, 28), 0.05);
    EXPECT_LT(nearWhiteShare(late, 12, 6, 110, 28), 0.05);
    // Nowhere else does the word show.
    EXPECT_LT(nearWhiteShare(middle, 200, 6, 300, 28), 0.05);
}

TEST(IdeaEffectTest, SameTimeGivesTheSamePixelsAfterSeekingBackAndLeavesItsState) {
    IdeaEffect& effect = idea();
    const uint32_t time = EffectTestBed::timeAt("idea", 0.62f);
    const std::vector<uint8_t> first = EffectTestBed::renderFrame(effect, time);
    // Drawing a later time in between would reveal state carried from frame to frame, since the
    // repeat then has to go backwards.
    EffectTestBed::renderFrame(effect, EffectTestBed::timeAt("idea", 0.9f));
    const std::vector<uint8_t> again = EffectTestBed::renderFrame(effect, time);
    EXPECT_LT(compareFrames(first, again).beyondRounding, kRepeatTolerance);
    const std::vector<uint8_t> nearby = EffectTestBed::renderFrame(effect, time + 500);
    // A counter-check: half a second later the picture must differ clearly. Without it, an effect
    // that drew the same frame at all times would pass.
    EXPECT_GT(compareFrames(first, nearby).beyondRounding, 4 * kRepeatTolerance);
    // The frame is drawn once more so that the state read below is what this very time leaves
    // behind.
    EffectTestBed::renderFrame(effect, time);
    EXPECT_TRUE(GLState::isEnabled(GLState::LINE_SMOOTH));
    EXPECT_TRUE(GLState::isEnabled(GLState::DEPTH_TESTING));
    EXPECT_TRUE(GLState::isEnabled(GLState::DEPTH_MASK));
    EXPECT_FALSE(GLState::isEnabled(GLState::BLENDING));
    EXPECT_EQ(GLState::blendDestination(), static_cast<GLenum>(GL_ONE));
}
