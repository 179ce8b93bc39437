#pragma once

class Texture;
class TextureManager;

// A bitmap font cut from a texture of equal character cells: cell k, counted row by row from
// the picture's first stored row, shows the character with code 34 + k. Text is drawn in the
// 640 x 480 overlay, upper-cased, each character a square with no gap.
class Font {
public:
    static constexpr int kGlyphCount = 63;
    static constexpr int kFirstCharacter = 34;  // the double quote
    static constexpr int kTextBufferSize = 256;

    // Texture rectangle of one glyph: (uMin, vMin) is the cell corner nearest texture
    // coordinate (0, 0).
    struct Glyph {
        float uMin;
        float vMin;
        float uMax;
        float vMax;
    };

    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // False when the texture is not registered, or when it cannot hold one cell of the given
    // size (a zero cell size included).
    bool build(unsigned glyphWidth, unsigned glyphHeight, TextureManager* manager, const char* textureName);
    // Formats like printf (cut to 255 characters) and draws the text with its top-left corner
    // left and top units from the overlay's left and top edges. Leaves Blending disabled, Depth
    // testing and Depth Mask enabled, and the font texture bound with Textures enabled.
    // False only for a null format.
    bool print(float left, float top, float alpha, float size, const char* format, ...)
        __attribute__((format(printf, 6, 7)));

    const Glyph& getGlyph(int index) const { return glyphs_[index]; }
    float getCellWidth() const { return cellWidth_; }
    float getCellHeight() const { return cellHeight_; }
    const Texture* getTexture() const { return texture_; }

private:
    void drawText(const char* text, float left, float top, float size) const;

    Texture* texture_ = nullptr;
    unsigned glyphWidth_ = 0;
    unsigned glyphHeight_ = 0;
    float cellWidth_ = 0.0f;
    float cellHeight_ = 0.0f;
    Glyph glyphs_[kGlyphCount] = {};
};

extern Font gFont;
