#pragma once

#include <cstddef>
#include <span>
#include <string>

// What the demo needs of each picture it loads from its gfx folder: the texture name it is
// registered under and how much of it the effects read.
struct PictureRequirement {
    const char* fileName;     // inside the gfx folder
    const char* textureName;  // the name the texture manager registers it under
    // Least size of a picture drawn through texture coordinates only.
    unsigned minWidth;
    unsigned minHeight;
    // The size must be exactly the least one: the font, whose glyphs are cut from 32 x 32
    // cells 8 to a row, draws fragments at any other size.
    bool exactSize;
    // Effects that take colours by pixel number count rows of 256 pixels through the pixel
    // data, so any shape serves that holds this many pixels; 0 when none are read by number.
    std::size_t minPixels;
    const char* use;  // what reads it, for reports
};

class PictureRequirements {
public:
    static constexpr unsigned kEffectRowLength = 256;

    // The pictures of the texture table, in registration order.
    static std::span<const PictureRequirement> all();
    // Null when no picture is registered under that texture name.
    static const PictureRequirement* findByTextureName(const char* textureName);
    // Empty when a picture of this size serves; otherwise one line that names the shortfall.
    // width and height are the size the reader delivers; ownWidth, when given, is the
    // picture's own width where the reader's is one more (a PCX line of odd width ends in a
    // padding byte), so that the line names the size its painter knows.
    static std::string describeShortfall(const PictureRequirement& requirement, unsigned width,
                                         unsigned height, unsigned ownWidth = 0);
    // Empty unless a picture read by pixel number is not 256 pixels wide: it serves, but its
    // colours land elsewhere than its painter meant.
    static std::string describeShapeWarning(const PictureRequirement& requirement, unsigned width,
                                            unsigned ownWidth = 0);
};
