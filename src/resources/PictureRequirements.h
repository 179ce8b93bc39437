#pragma once

#include <span>
#include <string>

// What the demo needs of each picture it loads from its gfx folder: the texture name it is
// registered under and the least size at which every effect reads inside the pixel data.
struct PictureRequirement {
    const char* fileName;     // inside the gfx folder
    const char* textureName;  // the name the texture manager registers it under
    unsigned minWidth;
    unsigned minHeight;
    // Effects that take colours by pixel number count rows of exactly this many pixels.
    bool rowsOf256Pixels;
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
};
