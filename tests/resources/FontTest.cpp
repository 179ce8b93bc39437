/*
 * Builds a Font over a texture made for the test and checks its glyph rectangles, the polygons it
 * draws and the GL state it leaves. SetUp needs the GL context first, then resets the tracked
 * state and registers a blank 256 x 256 texture under the name that most tests hand to build.
 * Geometry is read back through GL's feedback mode by capturePolygons, which gives exact
 * coordinates without rasterising; one test reads real pixels instead, to see which way up the
 * glyphs stand.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gl/GLState.h"
#include "gl/View.h"
#include "resources/Font.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"
#include "support/GLTestContext.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kFontSide = 256;
constexpr int kCell = 32;

// One vertex as the feedback buffer gives it: window position, colour and texture coordinate.
struct FeedbackVertex {
    float x, y;
    float red, green, blue, alpha;
    float s, t;
};

// Every polygon drawn by `draw`, captured through GL's feedback mode.
std::vector<std::vector<FeedbackVertex>> capturePolygons(const std::function<void()>& draw) {
    // Room for 65536 values. The longest text here, 255 squares, takes at most 255 x 2 triangles x
    // 35 values = 17850. If the buffer were too small, glRenderMode would return a negative count,
    // the loop would not run and the result would be empty.
    std::vector<GLfloat> buffer(1 << 16);
    // The buffer has to be set before feedback mode is entered; GL refuses the call afterwards.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Going back to render mode is what returns the number of values written.
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<std::vector<FeedbackVertex>> polygons;
    for (GLint i = 0; i < used;) {
        const GLfloat token = buffer[i++];
        // Other tokens are followed by another number of values, so the loop cannot step over one
        // and stops with a failure.
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        const int count = static_cast<int>(buffer[i++]);
        std::vector<FeedbackVertex>& polygon = polygons.emplace_back();
        // GL_3D_COLOR_TEXTURE writes 11 values a vertex: x, y, z, four of colour and four of
        // texture coordinate. The depth (f[2]) and the last two texture coordinates are left out.
        for (int v = 0; v < count; ++v, i += 11) {
            const GLfloat* f = &buffer[i];
            polygon.push_back({f[0], f[1], f[3], f[4], f[5], f[6], f[7], f[8]});
        }
    }
    return polygons;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensureGLContext(kScreenWidth, kScreenHeight);
        GLState::reset();
        gView.init(kScreenWidth, kScreenHeight);
        ASSERT_NE(TextureManager::create(), nullptr);
        ASSERT_TRUE(gTextureManager->addRenderTarget(kFontSide, kFontSide, "font32x32"));
        fontTexture = gTextureManager->getTexture("font32x32");
    }
    void TearDown() override { TextureManager::release(nullptr); }

    // Paints one quadrant of the cell of `character` white: the top-left one.
    void paintTopLeftQuadrant(char character) {
        // 256 / 32 gives 8 cells to a row, so cell 8 is the first of the second row: its pixels
        // start at x 0, y 32.
        const int cell = character - Font::kFirstCharacter;
        const int cellX = (cell % (kFontSide / kCell)) * kCell;
        const int cellY = (cell / (kFontSide / kCell)) * kCell;
        for (int y = cellY; y < cellY + kCell / 2; ++y) {
            for (int x = cellX; x < cellX + kCell / 2; ++x) {
                // Four bytes a pixel, alpha included. Paint before uploadTextures, so that GL gets
                // the painted pixels.
                std::uint8_t* pixel = fontTexture->getPixels() + (y * kFontSide + x) * 4;
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
            }
        }
    }

    // Comes from the texture manager and must not be used after TearDown has released that.
    Texture* fontTexture = nullptr;
    // Each test gets a new fixture and so a font that has not been built yet.
    Font font;
};

TEST_F(FontTest, GlyphTableCutsTheCellsRowByRowFromTheFirstStoredRow) {
    ASSERT_TRUE(font.build(kCell, kCell, gTextureManager, "font32x32"));
    EXPECT_FLOAT_EQ(font.getCellWidth(), 0.125f);
    EXPECT_FLOAT_EQ(font.getCellHeight(), 0.125f);
    struct Expected {
        int glyph;
        Font::Glyph rectangle;
    };
    // The column is glyph % 8 and the row glyph / 8, each worth 0.125: glyph 31 is column 7 of row
    // 3 and starts at 0.875, 0.375. Glyph 8 shows the step to a new row, and v grows with the
    // stored rows.
    for (const Expected& expected :
         {Expected{0, {0.0f, 0.0f, 0.125f, 0.125f}}, Expected{8, {0.0f, 0.125f, 0.125f, 0.25f}},
          Expected{31, {0.875f, 0.375f, 1.0f, 0.5f}}, Expected{62, {0.75f, 0.875f, 0.875f, 1.0f}}}) {
        const Font::Glyph& glyph = font.getGlyph(expected.glyph);
        EXPECT_FLOAT_EQ(glyph.uMin, expected.rectangle.uMin) << "glyph " << expected.glyph;
        EXPECT_FLOAT_EQ(glyph.vMin, expected.rectangle.vMin) << "glyph " << expected.glyph;
        EXPECT_FLOAT_EQ(glyph.uMax, expected.rectangle.uMax) << "glyph " << expected.glyph;
        EXPECT_FLOAT_EQ(glyph.vMax, expected.rectangle.vMax) << "glyph " << expected.glyph;
    }
}

TEST_F(FontTest, CellsAreWholeCellsOfTheTexture) {
    // 100 / 32 is 3 whole cells across: the glyphs step by a third, not by 0.32.
    ASSERT_TRUE(gTextureManager->addRenderTarget(100, 64, "odd"));
    ASSERT_TRUE(font.build(kCell, kCell, gTextureManager, "odd"));
    EXPECT_FLOAT_EQ(font.getCellWidth(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(font.getCellHeight(), 0.5f);
    // With 3 cells to a row, glyph 3 is the first of the second row, and 64 / 32 gives two rows of
    // half the height.
    EXPECT_FLOAT_EQ(font.getGlyph(3).uMin, 0.0f);
    EXPECT_FLOAT_EQ(font.getGlyph(3).vMin, 0.5f);
}

TEST_F(FontTest, BuildRefusesMissingTexturesAndCellsThatDoNotFit) {
    // Nothing was registered under this name. The next two fail on size: a cell of no width, and
    // one of 512 rows in a texture of 256.
    EXPECT_FALSE(font.build(kCell, kCell, gTextureManager, "font16x16"));
    EXPECT_FALSE(font.build(0, kCell, gTextureManager, "font32x32"));
    EXPECT_FALSE(font.build(kCell, 512, gTextureManager, "font32x32"));
    // A refused build leaves the font without a texture.
    EXPECT_EQ(font.getTexture(), nullptr);
}

TEST_F(FontTest, PrintPlacesUpperCasedGlyphsRightwardsAndSkipsSpaces) {
    ASSERT_TRUE(font.build(kCell, kCell, gTextureManager, "font32x32"));
    gTextureManager->uploadTextures(nullptr);
    const auto polygons = capturePolygons([&] { EXPECT_TRUE(font.print(10, 450, 1.0f, 25, "%s", "ab c")); });
    ASSERT_FALSE(polygons.empty());
    // Each drawn polygon belongs to the glyph whose texture rectangle starts at its smallest
    // texture coordinates; gather each glyph's extent on screen.
    struct Extent {
        // Starts inside out, so the first vertex sets all four sides.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    };
    std::map<int, Extent> extents;
    for (const auto& polygon : polygons) {
        float s = 1e9f, t = 1e9f;
        for (const FeedbackVertex& vertex : polygon) {
            s = std::min(s, vertex.s);
            t = std::min(t, vertex.t);
            EXPECT_FLOAT_EQ(vertex.alpha, 1.0f);
        }
        int glyphIndex = -1;
        for (int g = 0; g < Font::kGlyphCount; ++g) {
            // Exact comparison works because the corners are multiples of 1/8, which a float holds
            // exactly. GL may report a square whole or as two triangles: either half still has the
            // smallest s and the smallest t among its corners.
            if (font.getGlyph(g).uMin == s && font.getGlyph(g).vMin == t) {
                glyphIndex = g;
            }
        }
        ASSERT_GE(glyphIndex, 0);
        Extent& extent = extents[glyphIndex + Font::kFirstCharacter];
        for (const FeedbackVertex& vertex : polygon) {
            extent.left = std::min(extent.left, vertex.x);
            extent.right = std::max(extent.right, vertex.x);
            extent.bottom = std::min(extent.bottom, vertex.y);
            extent.top = std::max(extent.top, vertex.y);
        }
    }
    ASSERT_EQ(extents.size(), 3u) << "A, B and C; the space draws nothing";
    ASSERT_TRUE(extents.count('A') && extents.count('B') && extents.count('C'));
    // Window y counts from the bottom: 450 units from the top of 480 is y = 30.
    EXPECT_FLOAT_EQ(extents['A'].left, 10.0f);
    EXPECT_FLOAT_EQ(extents['A'].right, 35.0f);
    EXPECT_FLOAT_EQ(extents['A'].top, 30.0f);
    // 30 - 25 = 5: the y given to print is the upper edge of the text, and the glyphs hang below
    // it.
    EXPECT_FLOAT_EQ(extents['A'].bottom, 5.0f);
    EXPECT_FLOAT_EQ(extents['B'].left, 35.0f);
    EXPECT_FLOAT_EQ(extents['C'].left, 85.0f) << "75 units right of A: the space advances too";
}

TEST_F(FontTest, GlyphsAppearUprightAndUnmirroredOnScreen) {
    // With just one quarter lit, a glyph drawn upside down or mirrored would light another
    // quarter.
    paintTopLeftQuadrant('A');
    ASSERT_TRUE(font.build(kCell, kCell, gTextureManager, "font32x32"));
    gTextureManager->uploadTextures(nullptr);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(font.print(10, 400, 1.0f, 64, "A"));
    const std::vector<std::uint8_t> pixels = readPixels(kScreenWidth, kScreenHeight);
    // The glyph square covers x 10..74 and, counted from the bottom, y 16..80.
    auto brightness = [&](int x, int yFromTop) {
        // The rows read back start at the bottom of the window: 410 from the top is row 479 - 410
        // = 69. The byte taken is red, enough for white on black.
        return pixels[((kScreenHeight - 1 - yFromTop) * kScreenWidth + x) * 4];
    };
    // The point lies 10 units inside a glyph of 64 made from 32 texels, so it falls on texel 5 of
    // the 16 lit ones; x 64 falls on texel 27, which is dark.
    EXPECT_GT(brightness(20, 410), 200) << "top-left quarter lit";
    EXPECT_LT(brightness(64, 410), 50) << "top-right quarter dark";
    EXPECT_LT(brightness(20, 454), 50) << "bottom-left quarter dark";
    EXPECT_LT(brightness(5, 410), 50) << "nothing left of the text";
}

TEST_F(FontTest, PrintLeavesTheOverlayStateBehind) {
    ASSERT_TRUE(font.build(kCell, kCell, gTextureManager, "font32x32"));
    gTextureManager->uploadTextures(nullptr);
    // Every state starts as the opposite of what is expected after print, so a print that left one
    // alone would fail.
    GLState::enable(GLState::BLENDING);
    GLState::disable(GLState::DEPTH_TESTING);
    GLState::disable(GLState::DEPTH_MASK);
    GLState::disable(GLState::TEXTURES);
    GLState::setBlendFunc(GL_ONE, GL_ZERO);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);

    ASSERT_TRUE(font.print(10, 450, 0.5f, 25, "Idea"));

    // The caller's own settings do not come back, unlike its matrices: whoever draws after a text
    // must set the state it needs.
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    EXPECT_EQ(GLState::blendSource(), static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(GLState::blendDestination(), static_cast<GLenum>(GL_ONE));
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), fontTexture->getTextureId());
    GLfloat modelview[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    // GL stores matrices by columns, so elements 12 to 14 hold the translation set above.
    EXPECT_FLOAT_EQ(modelview[12], 1.0f) << "the caller's matrices come back";
    EXPECT_FLOAT_EQ(modelview[14], 3.0f);
}

TEST_F(FontTest, LongTextIsCutTo255Characters) {
    ASSERT_TRUE(font.build(kCell, kCell, gTextureManager, "font32x32"));
    const std::string text(300, 'A');
    const auto polygons = capturePolygons([&] { font.print(0, 0, 1.0f, 2, "%s", text.c_str()); });
    float rightmost = 0.0f;
    for (const auto& polygon : polygons) {
        for (const FeedbackVertex& vertex : polygon) {
            rightmost = std::max(rightmost, vertex.x);
        }
    }
    // All 300 characters would reach 600, still inside the 640 of the window, so clipping at its
    // edge cannot be what stops the text at 510.
    EXPECT_FLOAT_EQ(rightmost, 510.0f) << "255 squares of 2 units";
}

TEST_F(FontTest, NullFormatDrawsNothing) {
    ASSERT_TRUE(font.build(kCell, kCell, gTextureManager, "font32x32"));
    // Starts as true, so the false expected below can only come from print.
    bool printed = true;
    const auto polygons = capturePolygons([&] { printed = font.print(10, 450, 1.0f, 25, nullptr); });
    EXPECT_FALSE(printed);
    EXPECT_TRUE(polygons.empty());
}

}  // namespace
