/*
 * Holds the table of pictures the demo loads and words what is wrong with a given size. Both
 * describe functions return an empty string when there is nothing to report, and otherwise a line
 * that begins with the requirement's file name, which callers may cut off and replace. A shortfall
 * means the picture cannot serve; a shape warning only concerns pictures whose pixels are read by
 * number.
 */
#include "resources/PictureRequirements.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Pixel numbers follow from what the effects read: "visual11" and "visual2" are copied for
// their first 65536 pixels (wormhole, palikka), "visual7" is read up to row 126, column 126
// (idea terrain) and "visual3" up to row 62, column 62 (death terrain), in rows of 256. The
// font needs 8 x 8 cells of 32 pixels for its 63 glyphs. The others are only drawn as textures.
constexpr std::size_t pixelsUpTo(std::size_t row, std::size_t column) {
    // Rows and columns count from 0, so the + 1 turns the last index into a count: row 62, column
    // 62 needs 62 * 256 + 62 + 1 = 15935 pixels.
    return row * PictureRequirements::kEffectRowLength + column + 1;
}

// A least size of 1 x 1 refuses only an empty picture; where a pixel count follows, that count is
// the real demand.
constexpr PictureRequirement kRequirements[] = {
    {"font32.pcx", "font32x32", 256, 256, true, 0, "font: 63 glyphs in cells of 32 x 32"},
    {"texture2.pcx", "Default", 1, 1, false, 0, "sky cube of the idea effect"},
    {"visual11.pcx", "visual11", 1, 1, false, pixelsUpTo(255, 255),
     "cube and terrain colours of six effects"},
    {"visual2.pcx", "visual2", 1, 1, false, pixelsUpTo(255, 255), "tunnel of the palikka effect"},
    {"visual3.pcx", "visual3", 1, 1, false, pixelsUpTo(62, 62), "palikka backdrop, death terrain colours"},
    {"visual6.pcx", "visual6", 1, 1, false, 0, "loaded, not drawn"},
    {"visual7.pcx", "visual7", 1, 1, false, pixelsUpTo(126, 126), "idea terrain colours"},
    {"credits.pcx", "credits", 1, 1, false, 0, "closing picture of the life effect"},
};

constexpr std::size_t kLineSize = 256;
// Four numbers of 10 digits and the fixed text make 91 characters, so the longest text fits with
// its end mark.
constexpr std::size_t kSizeTextSize = 96;

// "255 x 255 (256 x 255 with the padding byte that ends each line)" where the reader's width
// is not the picture's own, else "256 x 256".
std::string sizeText(unsigned width, unsigned height, unsigned ownWidth) {
    char text[kSizeTextSize] = {};
    if (ownWidth != 0 && ownWidth != width) {
        std::snprintf(text, sizeof text, "%u x %u (%u x %u with the padding byte that ends each line)",
                      ownWidth, height, width, height);
    } else {
        std::snprintf(text, sizeof text, "%u x %u", width, height);
    }
    return text;
}

}  // namespace

std::span<const PictureRequirement> PictureRequirements::all() { return kRequirements; }

// The result points into the static table, so it stays valid and must not be freed. A null name
// matches nothing.
const PictureRequirement* PictureRequirements::findByTextureName(const char* textureName) {
    for (const PictureRequirement& requirement : kRequirements) {
        if (textureName != nullptr && std::strcmp(requirement.textureName, textureName) == 0) {
            return &requirement;
        }
    }
    return nullptr;
}

std::string PictureRequirements::describeShortfall(const PictureRequirement& requirement, unsigned width,
                                                   unsigned height, unsigned ownWidth) {
    char line[kLineSize] = {};
    // Widened before multiplying, so that a large width and height cannot wrap around to a small
    // count.
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    const std::string size = sizeText(width, height, ownWidth);
    // Only one message is given, so the order matters: the exact size is asked first, then the
    // least sides, then the pixel count. For "visual11", 255 x 255 passes the sides but has 65025
    // of 65536 pixels and falls short.
    if (requirement.exactSize && (width != requirement.minWidth || height != requirement.minHeight)) {
        std::snprintf(line, sizeof line,
                      "%s is %s, must be %u x %u: the demo cuts it into cells of 32 x 32, 8 to a row (%s)",
                      requirement.fileName, size.c_str(), requirement.minWidth, requirement.minHeight,
                      requirement.use);
    } else if (width < requirement.minWidth || height < requirement.minHeight) {
        std::snprintf(line, sizeof line, "%s is %s, needs at least %u x %u (%s)", requirement.fileName,
                      size.c_str(), requirement.minWidth, requirement.minHeight, requirement.use);
    } else if (pixels < requirement.minPixels) {
        // Rounds up to whole rows of 256: 15935 pixels give (15935 + 255) / 256 = 63 rows.
        const std::size_t rows = (requirement.minPixels + kEffectRowLength - 1) / kEffectRowLength;
        std::snprintf(line, sizeof line,
                      "%s is %s, needs at least %u x %zu, or %zu pixels in another shape (%s)",
                      requirement.fileName, size.c_str(), kEffectRowLength, rows, requirement.minPixels,
                      requirement.use);
    }
    return line;
}

std::string PictureRequirements::describeShapeWarning(const PictureRequirement& requirement, unsigned width,
                                                      unsigned ownWidth) {
    char line[kLineSize] = {};
    // Width alone decides here: 128 x 512 holds the 65536 pixels of "visual2" and has no
    // shortfall, yet is warned about because its rows do not match the 256 the effects count in.
    if (requirement.minPixels > 0 && width != kEffectRowLength) {
        const std::string own = ownWidth != 0 && ownWidth != width
                                    ? " (" + std::to_string(ownWidth) + " of its own and a padding byte)"
                                    : std::string();
        std::snprintf(line, sizeof line,
                      "%s is %u pixels wide%s: effects count its pixels in rows of %u, so it will "
                      "not look as intended (%s)",
                      requirement.fileName, width, own.c_str(), kEffectRowLength, requirement.use);
    }
    return line;
}
