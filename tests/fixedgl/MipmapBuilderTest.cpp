// The layer's mipmap levels against the levels GLU's gluBuild2DMipmaps uploads to Mesa,
// read back level by level.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <vector>

#include "fixedgl/MipmapBuilder.h"
#include "support/GLTestContext.h"

using fixedgl::MipLevel;
using fixedgl::MipmapBuilder;

namespace {

// The size of the source picture, which may differ from that of level 0. Components must be 3 or
// 4, as anything but 3 is handled as RGBA.
struct PictureSize {
    int width;
    int height;
    int components;
};

// Busy pixels, so that any difference in filtering or rounding shows.
std::vector<uint8_t> picture(const PictureSize& size) {
    std::vector<uint8_t> bytes(static_cast<size_t>(size.width) * size.height * size.components);
    // Seeded from the size, so a given size yields the same bytes on every run: 32 x 32 starts
    // from 12345 + 992 + 32 = 13369.
    uint32_t state = 12345u + static_cast<uint32_t>(size.width * 31 + size.height);
    for (uint8_t& byte : bytes) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on.
        state = state * 1103515245u + 12345u;
        // Keeps bits 23 to 30, since the low bits of such a generator repeat after short periods.
        byte = static_cast<uint8_t>(state >> 23);
    }
    return bytes;
}

std::vector<MipLevel> levelsFromGLU(const PictureSize& size, const std::vector<uint8_t>& pixels) {
    const GLenum format = size.components == 3 ? GL_RGB : GL_RGBA;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows must be read back unpadded. With an alignment of 4, the 2 x 2 RGB level would put its
    // 6-byte rows 8 bytes apart and write 14 bytes into a 12-byte vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_EQ(gluBuild2DMipmaps(GL_TEXTURE_2D, size.components, size.width, size.height, format,
                                GL_UNSIGNED_BYTE, pixels.data()),
              0);
    std::vector<MipLevel> levels;
    for (int level = 0;; ++level) {
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        // A level that was never defined reports width 0. For 32 x 32 that is level 6, after the
        // six levels from 32 down to 1.
        if (width == 0) {
            break;
        }
        // Sized from what GL reports, not from the request: GLU turns a 5 x 5 picture into a 4 x 4
        // level 0.
        MipLevel read{width, height,
                      std::vector<uint8_t>(static_cast<size_t>(width) * height * size.components)};
        glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, read.pixels.data());
        levels.push_back(std::move(read));
    }
    // Restores GL's default alignment for whatever uses the context next.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glDeleteTextures(1, &texture);
    return levels;
}

}  // namespace

// Power-of-two squares (the demo's 32 x 32 render target), power-of-two oblongs whose last
// levels are single rows or columns, sides that GLU rounds up or down, and RGB pictures.
TEST(FixedGLMipmaps, LevelsEqualWhatGLUUploads) {
    ensureGLContext(64, 64);
    const PictureSize sizes[] = {{32, 32, 4}, {256, 128, 4}, {4, 16, 4},  {1, 8, 4},
                                 {8, 1, 4},   {6, 6, 4},     {5, 5, 4},   {320, 200, 4},
                                 {7, 3, 4},   {100, 75, 4},  {64, 64, 3}, {12, 5, 3}};
    for (const PictureSize& size : sizes) {
        SCOPED_TRACE(testing::Message()
                     << size.width << " x " << size.height << ", " << size.components << " components");
        const std::vector<uint8_t> pixels = picture(size);
        const std::vector<MipLevel> expected = levelsFromGLU(size, pixels);
        const std::vector<MipLevel> layer =
            MipmapBuilder::build(size.width, size.height, size.components, pixels.data());
        // Fatal, as are the two size checks below, because the loops index the layer's data by the
        // expected counts.
        ASSERT_EQ(layer.size(), expected.size());
        for (size_t level = 0; level < expected.size(); ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            ASSERT_EQ(layer[level].width, expected[level].width);
            ASSERT_EQ(layer[level].height, expected[level].height);
            // Counts mismatches so that a bad level gives one failure, not up to 131072 for the
            // first level of 256 x 128 RGBA.
            size_t differing = 0;
            for (size_t i = 0; i < expected[level].pixels.size(); ++i) {
                differing += layer[level].pixels[i] != expected[level].pixels[i] ? 1 : 0;
            }
            EXPECT_EQ(differing, 0u) << "of " << expected[level].pixels.size() << " bytes";
        }
    }
}
