#pragma once

#include <string>

#include "Canvas.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// Draws text from an outline font (through FreeType) onto a canvas, anti-aliased.
class TextPainter {
public:
    TextPainter() = default;
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    bool open(const std::string& fontFile, std::string& error);
    void setPixelSize(int pixels);

    // The width of the text's pen advance in pixels.
    int measure(const std::string& text) const;
    // Draws the text with its pen starting at (penX, baselineY); each pixel moves towards the
    // colour by the glyph's coverage.
    void draw(Canvas& canvas, const std::string& text, int penX, int baselineY, Colour colour) const;
    void drawCentred(Canvas& canvas, const std::string& text, int centreX, int baselineY,
                     Colour colour) const;
    // Draws one character centred across the box from left to left + boxWidth on the given
    // baseline, clipped to the box [left, left + boxWidth) x [top, top + boxHeight). False when
    // the font has no such character or its glyph had to be clipped.
    bool drawInBox(Canvas& canvas, unsigned long character, int left, int top, int boxWidth, int boxHeight,
                   int baselineY, Colour colour) const;

private:
    bool renderCharacter(unsigned long character) const;

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};
