/*
 * Rasterises text one character at a time through FreeType and blends the resulting coverage into
 * a canvas. A face must be opened and given a pixel size before anything is measured or drawn.
 * Both measuring and drawing go through renderCharacter, which leaves its result in the face's
 * single glyph slot, so the bitmap and metrics there last only until the next character is
 * rendered.
 */
#include "TextPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

TextPainter::~TextPainter() {
    // The face goes before the library, because FT_Done_FreeType also destroys the faces that
    // belong to it. Either pointer is null if open was never called.
    if (face_ != nullptr) {
        FT_Done_Face(face_);
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
    }
}

bool TextPainter::open(const std::string& fontFile, std::string& error) {
    if (FT_Init_FreeType(&library_) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    if (FT_New_Face(library_, fontFile.c_str(), 0, &face_) != 0) {
        error = "cannot open the font " + fontFile;
        return false;
    }
    return true;
}

// A width of 0 tells FreeType to use the height for both. The face must already be open.
void TextPainter::setPixelSize(int pixels) { FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)); }

bool TextPainter::renderCharacter(unsigned long character) const {
    // Index 0 is FreeType's "missing glyph", so it counts as failure instead of drawing a
    // placeholder box.
    const FT_UInt glyphIndex = FT_Get_Char_Index(face_, character);
    return glyphIndex != 0 && FT_Load_Glyph(face_, glyphIndex, FT_LOAD_RENDER) == 0;
}

int TextPainter::measure(const std::string& text) const {
    long width = 0;
    for (const char c : text) {
        if (renderCharacter(static_cast<unsigned char>(c))) {
            width += face_->glyph->advance.x;
        }
    }
    // Advances are in 1/64 pixel, so the sum is shifted once at the end. Three advances of 600
    // units give 1800 >> 6 = 28, while shifting each first would give 27.
    return static_cast<int>(width >> 6);
}

void TextPainter::draw(Canvas& canvas, const std::string& text, int penX, int baselineY,
                       Colour colour) const {
    long pen = static_cast<long>(penX) << 6;
    for (const char c : text) {
        if (!renderCharacter(static_cast<unsigned char>(c))) {
            // A character that cannot be rendered takes no room, just as in measure, so centred
            // text stays centred.
            continue;
        }
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        const int left = static_cast<int>(pen >> 6) + slot->bitmap_left;
        // bitmap_top counts upwards from the baseline while canvas rows grow downwards, hence the
        // subtraction.
        const int top = baselineY - slot->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const float coverage = bitmap.buffer[row * bitmap.pitch + column] / 255.0f;
                canvas.cover(left + static_cast<int>(column), top + static_cast<int>(row), colour, coverage);
            }
        }
        pen += slot->advance.x;
    }
}

void TextPainter::drawCentred(Canvas& canvas, const std::string& text, int centreX, int baselineY,
                              Colour colour) const {
    draw(canvas, text, centreX - measure(text) / 2, baselineY, colour);
}

bool TextPainter::drawInBox(Canvas& canvas, unsigned long character, int left, int top, int boxWidth,
                            int boxHeight, int baselineY, Colour colour) const {
    if (!renderCharacter(character)) {
        return false;
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // A glyph 20 wide in a box of 32 starts 6 pixels in; one 36 wide starts at -2 and loses
    // columns on both sides.
    const int glyphLeft = left + (boxWidth - static_cast<int>(bitmap.width)) / 2;
    const int glyphTop = baselineY - slot->bitmap_top;
    bool clipped = false;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        for (unsigned column = 0; column < bitmap.width; ++column) {
            const int x = glyphLeft + static_cast<int>(column);
            const int y = glyphTop + static_cast<int>(row);
            const float coverage = bitmap.buffer[row * bitmap.pitch + column] / 255.0f;
            if (x < left || y < top || x >= left + boxWidth || y >= top + boxHeight) {
                // Blank pixels outside the box lose nothing, so only those with coverage count as
                // clipping.
                clipped = clipped || coverage > 0.0f;
                continue;
            }
            canvas.cover(x, y, colour, coverage);
        }
    }
    return !clipped;
}
