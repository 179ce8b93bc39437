#include "resources/PictureRequirements.h"

#include <cstdio>
#include <cstring>

namespace {

// Sizes follow from the pixels the effects read: "visual11" is copied whole by the wormhole,
// "visual2" is copied whole by palikka, "visual7" is read up to row 126 and column 126 by the
// idea terrain and "visual3" up to row 62 and column 62 by the death terrain; the font needs
// 8 x 8 cells of 32 pixels for its 63 glyphs. The others are only drawn as textures.
constexpr PictureRequirement kRequirements[] = {
    {"font32.pcx", "font32x32", 256, 256, false, "font: 63 glyphs in cells of 32 x 32"},
    {"texture2.pcx", "Default", 1, 1, false, "sky cube of the idea effect"},
    {"visual11.pcx", "visual11", 256, 256, true, "cube and terrain colours of six effects"},
    {"visual2.pcx", "visual2", 256, 256, true, "tunnel of the palikka effect"},
    {"visual3.pcx", "visual3", 256, 63, true, "palikka backdrop, death terrain colours"},
    {"visual6.pcx", "visual6", 1, 1, false, "loaded, not drawn"},
    {"visual7.pcx", "visual7", 256, 127, true, "idea terrain colours"},
    {"credits.pcx", "credits", 1, 1, false, "closing picture of the life effect"},
};

constexpr std::size_t kLineSize = 256;

}  // namespace

std::span<const PictureRequirement> PictureRequirements::all() { return kRequirements; }

const PictureRequirement* PictureRequirements::findByTextureName(const char* textureName) {
    for (const PictureRequirement& requirement : kRequirements) {
        if (textureName != nullptr && std::strcmp(requirement.textureName, textureName) == 0) {
            return &requirement;
        }
    }
    return nullptr;
}

std::string PictureRequirements::describeShortfall(const PictureRequirement& requirement,
                                                   unsigned width, unsigned height) {
    char line[kLineSize] = {};
    if (width < requirement.minWidth || height < requirement.minHeight) {
        std::snprintf(line, sizeof line, "%s is %u x %u, needs at least %u x %u (%s)",
                      requirement.fileName, width, height, requirement.minWidth,
                      requirement.minHeight, requirement.use);
    } else if (requirement.rowsOf256Pixels && width != kEffectRowLength) {
        std::snprintf(line, sizeof line,
                      "%s is %u pixels wide, needs exactly %u: effects count its pixels in rows of %u (%s)",
                      requirement.fileName, width, kEffectRowLength, kEffectRowLength,
                      requirement.use);
    }
    return line;
}
