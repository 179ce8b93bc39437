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
    static std::string describeShortfall(const PictureRequirement& requirement, unsigned width,
                                         unsigned height);
    // Empty unless a picture read by pixel number is not 256 pixels wide: it serves, but its
    // colours land elsewhere than its painter meant.
    static std::string describeShapeWarning(const PictureRequirement& requirement,
                                            unsigned width);
};
