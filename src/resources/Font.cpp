/*
 * Cuts a registered texture into glyph rectangles and draws formatted text with them as blended
 * quads over the scene. build() must succeed before print() can show glyphs, since until then the
 * rectangles are empty and texture name 0 is bound. print() formats and upper-cases into a local
 * buffer, sets the blending and depth states and hands the text to drawText(), which must run
 * between beginOverlay() and endOverlay().
 */
#include "resources/Font.h"

#include <GL/gl.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "gl/GLState.h"
#include "gl/View.h"
#include "resources/Texture.h"
#include "resources/TextureManager.h"

namespace {

constexpr float kOverlayWidth = 640.0f;
constexpr char kSpace = ' ';

}  // namespace

bool Font::build(unsigned newGlyphWidth, unsigned newGlyphHeight, TextureManager* manager,
                 const char* textureName) {
    Texture* const found = manager != nullptr ? manager->getTexture(textureName) : nullptr;
    if (found == nullptr) {
        return false;
    }
    if (newGlyphWidth == 0 || newGlyphHeight == 0) {
        return false;
    }
    // Whole cells only: the division is on integers before the reciprocal.
    const unsigned cellsAcross = static_cast<unsigned>(found->getWidth()) / newGlyphWidth;
    const unsigned cellsDown = static_cast<unsigned>(found->getHeight()) / newGlyphHeight;
    if (cellsAcross == 0 || cellsDown == 0) {
        return false;
    }
    // Members change from here on, after the last check, so a failed build() keeps the earlier
    // texture and glyphs.
    texture_ = found;
    glyphWidth_ = newGlyphWidth;
    glyphHeight_ = newGlyphHeight;
    cellWidth_ = 1.0f / static_cast<float>(cellsAcross);
    cellHeight_ = 1.0f / static_cast<float>(cellsDown);

    float u = 0.0f;
    float v = 0.0f;
    // With eight cells across, u steps by 0.125; after the eighth cell it reaches 1, returns to 0
    // and v moves on by one cell, so glyph 8 starts at u 0.
    for (Glyph& glyph : glyphs_) {
        glyph = {u, v, u + cellWidth_, v + cellHeight_};
        u += cellWidth_;
        if (u >= 1.0f) {
            u = 0.0f;
            v += cellHeight_;
        }
    }
    return true;
}

bool Font::print(float left, float top, float alpha, float size, const char* format, ...) {
    if (format == nullptr) {
        return false;
    }
    char text[kTextBufferSize] = {};
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    for (char& character : text) {
        // Goes through unsigned char because toupper() is undefined for negative characters. Zero
        // bytes stay zero, so the terminator survives.
        character = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    }

    gView.beginOverlay();
    glBindTexture(GL_TEXTURE_2D, texture_ != nullptr ? texture_->getTextureId() : 0);
    GLState::enable(GLState::TEXTURES);
    GLState::enable(GLState::BLENDING);
    GLState::disable(GLState::DEPTH_TESTING);
    GLState::disable(GLState::DEPTH_MASK);
    // Additive: black texels leave the scene unchanged, and alpha scales how much the others
    // brighten it.
    GLState::setBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);

    drawText(text, left, top, size);

    GLState::disable(GLState::BLENDING);
    GLState::enable(GLState::DEPTH_TESTING);
    GLState::enable(GLState::DEPTH_MASK);
    gView.endOverlay();
    return true;
}

// The overlay's x axis runs from 640 at the left edge to 0 at the right, so the pen moves
// towards 0 as the text runs rightwards.
void Font::drawText(const char* text, float left, float top, float size) const {
    float x = kOverlayWidth - left;
    for (const char* c = text; *c != '\0'; ++c) {
        // 'A' is 65 - 34 = index 31. Characters outside 34 to 96 draw nothing but still move the
        // pen one cell.
        const int glyphIndex = static_cast<unsigned char>(*c) - kFirstCharacter;
        if (*c != kSpace && glyphIndex >= 0 && glyphIndex < kGlyphCount) {
            const Glyph& glyph = glyphs_[glyphIndex];
            glBegin(GL_QUADS);
            glTexCoord2f(glyph.uMin, glyph.vMin);
            glVertex3f(x, top, 0.0f);
            glTexCoord2f(glyph.uMax, glyph.vMin);
            glVertex3f(x - size, top, 0.0f);
            glTexCoord2f(glyph.uMax, glyph.vMax);
            glVertex3f(x - size, top + size, 0.0f);
            glTexCoord2f(glyph.uMin, glyph.vMax);
            glVertex3f(x, top + size, 0.0f);
            glEnd();
        }
        x -= size;
    }
}
