/*
 * Checks a cached layer over GL's switches by comparing what the cache reports with what GL itself
 * answers. The fixture makes a context current and resets the cache, after which switches are
 * ignored until a state count is set, either directly or through View's init. Several tests change
 * GL directly first, so that a call the cache drops can be told from one it passes on. The
 * extension check stands apart and works on plain strings before it needs a context.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "gl/GLState.h"
#include "gl/View.h"
#include "support/GLTestContext.h"

namespace {

class GLStateTest : public testing::Test {
protected:
    void SetUp() override {
        ensureGLContext(640, 480);
        GLState::reset();
    }
};

// The write mask is no glEnable capability, so glIsEnabled cannot report it and it is queried from
// GL directly.
GLboolean depthWritesOn() {
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    return mask;
}

}  // namespace

TEST_F(GLStateTest, SwitchesAreIgnoredUntilTheViewIsSetUpAndOutOfRange) {
    GLState::enable(GLState::BLENDING);
    EXPECT_FALSE(GLState::isEnabled(GLState::BLENDING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    GLState::setStateCount(GLState::CAPABILITY_COUNT);
    GLState::enable(-1);
    // Neither out-of-range index is checked by itself; the BLENDING switch that follows shows that
    // the cache still works after them.
    GLState::enable(22);
    GLState::enable(GLState::BLENDING);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLState::disable(GLState::BLENDING);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(GLStateTest, CacheDropsRedundantCallsAndNeverReadsGLBack) {
    GLState::setStateCount(GLState::CAPABILITY_COUNT);
    GLState::enable(GLState::FOG);
    glDisable(GL_FOG);  // behind the cache's back
    // The cache still holds fog as on, so this call never reaches GL and fog stays off. Code that
    // changes a cached switch directly leaves the two disagreeing.
    GLState::enable(GLState::FOG);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_STREQ(GLState::displayName(GLState::LINE_SMOOTH), "Antialised lines");
    EXPECT_STREQ(GLState::displayName(GLState::DEPTH_MASK), "Depth Mask");
}

TEST_F(GLStateTest, DisablingDepthMaskBeforeEverEnablingItLeavesDepthWritesOn) {
    glDepthMask(GL_TRUE);
    GLState::setStateCount(GLState::CAPABILITY_COUNT);
    // After a reset the cache holds this switch as off while GL's mask is on, so the disable looks
    // redundant and is dropped. Only after an enable does a disable reach GL.
    GLState::disable(GLState::DEPTH_MASK);
    EXPECT_EQ(depthWritesOn(), GL_TRUE);
    GLState::enable(GLState::DEPTH_MASK);
    GLState::disable(GLState::DEPTH_MASK);
    EXPECT_EQ(depthWritesOn(), GL_FALSE);
    GLState::enable(GLState::DEPTH_MASK);
    EXPECT_EQ(depthWritesOn(), GL_TRUE);
}

TEST_F(GLStateTest, BlendFunctionGoesThroughTheCache) {
    // GL_ZERO is 0, so a pair of zeros passed on to GL would replace this GL_ONE and show in the
    // query below.
    glBlendFunc(GL_ONE, GL_ONE);
    GLState::setBlendFunc(0, 0);  // equals the cache's initial pair: no call
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_ONE);

    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(GLState::blendSource(), static_cast<GLenum>(GL_SRC_ALPHA));
}

TEST_F(GLStateTest, ViewInitLeavesOnlyDepthTestingAndTexturesOn) {
    View view;
    EXPECT_EQ(GLState::stateCount(), 0);
    // A height of 0 is kept as 1, which keeps a width-to-height ratio finite.
    EXPECT_TRUE(view.init(640, 0));
    EXPECT_EQ(view.getHeight(), 1);
    EXPECT_EQ(GLState::stateCount(), GLState::CAPABILITY_COUNT);
    for (int i = 0; i < GLState::CAPABILITY_COUNT; ++i) {
        const bool expected = i == GLState::DEPTH_TESTING || i == GLState::TEXTURES;
        EXPECT_EQ(GLState::isEnabled(i), expected) << GLState::displayName(i);
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    // Depth writes are on although the loop found DEPTH_MASK off in the cache: init leaves that
    // mismatch in place.
    EXPECT_EQ(depthWritesOn(), GL_TRUE);
    GLint depthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    EXPECT_EQ(depthFunction, GL_LEQUAL);
}

TEST(GLExtensions, RequiresTheExtCubeMapName) {
    EXPECT_TRUE(extensionListAccepted(nullptr));
    EXPECT_TRUE(extensionListAccepted("GL_ARB_multitexture GL_EXT_texture_cube_map"));
    EXPECT_FALSE(extensionListAccepted("GL_ARB_texture_cube_map GL_ARB_multitexture"));
    ensureGLContext(640, 480);
    EXPECT_TRUE(checkGLExtensions());
}
