#include <gtest/gtest.h>

#include <GL/gl.h>

#include <functional>
#include <memory>
#include <vector>

#include "effects/BoxworldEffect.h"
#include "effects/DeathEffect.h"
#include "effects/LifeEffect.h"
#include "effects/PalikkaEffect.h"
#include "effects/PathsEffect.h"
#include "effects/SystemEffect.h"
#include "effects/WormholeEffect.h"
#include "gl/GLState.h"
#include "support/EffectTestBed.h"

// What each effect leaves in the state cache for the blur passes that follow its scene and
// for the next frame or effect, starting every time from the opposite of what is expected.

namespace {

struct BlendPair {
    GLenum source;
    GLenum destination;
};

constexpr BlendPair kAdditive{GL_SRC_ALPHA, GL_ONE};
constexpr BlendPair kAveraging{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
// A pair no effect uses: a scene that sets no blend function must leave it in place.
constexpr BlendPair kUntouched{GL_ONE, GL_ZERO};

struct SceneExit {
    const char* name;
    std::function<std::unique_ptr<Effect>()> make;
    BlendPair blend;
    bool blending;
    bool depthMask;
    bool depthTesting;
};

template <typename T> std::unique_ptr<Effect> make() { return std::make_unique<T>(); }

void setOpposite(const SceneExit& exit) {
    GLState::setBlendFunc(kUntouched.source, kUntouched.destination);
    exit.blending ? GLState::disable(GLState::BLENDING) : GLState::enable(GLState::BLENDING);
    exit.depthMask ? GLState::disable(GLState::DEPTH_MASK) : GLState::enable(GLState::DEPTH_MASK);
    GLState::disable(GLState::DEPTH_TESTING);
}

void expectBlend(const BlendPair& expected) {
    EXPECT_EQ(GLState::blendSource(), expected.source);
    EXPECT_EQ(GLState::blendDestination(), expected.destination);
}

std::vector<uint8_t> frameOf(Effect& effect, const char* name, float progress) {
    return EffectTestBed::renderFrame(effect, EffectTestBed::timeAt(name, progress));
}

}  // namespace

TEST(EffectState, ScenesLeaveTheBlurTheirBlendAndEveryFrameEndsTheSame) {
    EffectTestBed::setUp();
    const SceneExit exits[] = {
        // Rays switch to the additive pair, then blending goes off and depth writes on again.
        {"wormhole", make<WormholeEffect>, kAdditive, false, true, true},
        // The centre cubes add light without writing depth, and the blur inherits that.
        {"paths", make<PathsEffect>, kAdditive, true, false, true},
        // The last thing the scene does is choose the averaging pair for the blur.
        {"death", make<DeathEffect>, kAveraging, false, true, true},
        // Only the creatures' lines blend, with whatever pair the cache holds; they end with
        // blending off and depth writes on. The scene leaves depth testing as it finds it.
        {"life", make<LifeEffect>, kUntouched, false, true, false},
    };
    for (const SceneExit& exit : exits) {
        SCOPED_TRACE(exit.name);
        const std::unique_ptr<Effect> effect = exit.make();
        EffectTestBed::place(*effect, exit.name);
        GlowScene* const scene = dynamic_cast<GlowScene*>(effect.get());
        ASSERT_NE(scene, nullptr);

        setOpposite(exit);
        scene->drawScene(0.5f, 1.0f);
        expectBlend(exit.blend);
        EXPECT_EQ(GLState::isEnabled(GLState::BLENDING), exit.blending);
        EXPECT_EQ(GLState::isEnabled(GLState::DEPTH_MASK), exit.depthMask);
        EXPECT_EQ(GLState::isEnabled(GLState::DEPTH_TESTING), exit.depthTesting);

        // A whole frame ends with the glow's composite and the word: the additive pair,
        // blending off, depth testing and writes on.
        GLState::setBlendFunc(kUntouched.source, kUntouched.destination);
        GLState::enable(GLState::BLENDING);
        GLState::disable(GLState::DEPTH_MASK);
        frameOf(*effect, exit.name, 0.5f);
        expectBlend(kAdditive);
        EXPECT_FALSE(GLState::isEnabled(GLState::BLENDING));
        EXPECT_TRUE(GLState::isEnabled(GLState::DEPTH_MASK));
        EXPECT_TRUE(GLState::isEnabled(GLState::DEPTH_TESTING));
    }
}

TEST(EffectState, PalikkaHandsOverToBoxworldAndBoxworldToSystem) {
    EffectTestBed::setUp();
    PalikkaEffect palikka;
    BoxworldEffect boxworld;
    SystemEffect system;
    EffectTestBed::place(palikka, "palikka");
    EffectTestBed::place(boxworld, "boxworld");
    EffectTestBed::place(system, "system");
    const uint32_t boxworldFirst = EffectTestBed::windowStart("boxworld") + 1000;
    const uint32_t systemFirst = EffectTestBed::windowStart("system") + 1000;

    // Each effect's first frame straight after the previous effect's last one must look as it
    // does after frames of its own: nothing the previous effect leaves may show.
    frameOf(palikka, "palikka", 0.5f);
    EffectTestBed::renderFrame(palikka, EffectTestBed::windowEnd("palikka") - 1);
    EXPECT_FALSE(GLState::isEnabled(GLState::BLENDING));
    EXPECT_TRUE(GLState::isEnabled(GLState::DEPTH_MASK));
    GLfloat lineWidth = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1.0f);
    const std::vector<uint8_t> afterPalikka = EffectTestBed::renderFrame(boxworld, boxworldFirst);
    expectBlend(kAdditive);
    EffectTestBed::renderFrame(boxworld, boxworldFirst + 5000);
    const std::vector<uint8_t> afterBoxworld = EffectTestBed::renderFrame(boxworld, boxworldFirst);
    EXPECT_LT(compareFrames(afterPalikka, afterBoxworld).beyondRounding, kRepeatTolerance);

    EffectTestBed::renderFrame(boxworld, EffectTestBed::windowEnd("boxworld") - 1);
    expectBlend(kAdditive);
    const std::vector<uint8_t> systemAfterBoxworld = EffectTestBed::renderFrame(system, systemFirst);
    EXPECT_TRUE(GLState::isEnabled(GLState::LINE_SMOOTH));
    expectBlend(kAdditive);
    EffectTestBed::renderFrame(system, systemFirst + 5000);
    const std::vector<uint8_t> systemAfterSystem = EffectTestBed::renderFrame(system, systemFirst);
    EXPECT_LT(compareFrames(systemAfterBoxworld, systemAfterSystem).beyondSettling, kRepeatTolerance);
}
