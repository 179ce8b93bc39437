#include <gtest/gtest.h>

#include <string>

#include "resources/PictureRequirements.h"

namespace {

// Pixels the effects read by number, in rows of 256: the first 65536 of "visual11" and
// "visual2"; "visual7" up to row 126, column 126; "visual3" up to row 62, column 62.
constexpr unsigned kVisual7Pixels = 126 * 256 + 126 + 1;  // 32383
constexpr unsigned kVisual3Pixels = 62 * 256 + 62 + 1;    // 15935

struct PictureCase {
    const char* textureName;
    unsigned width;
    unsigned height;
    bool serves;
    bool warns;
};

// A picture serves when it holds the pixels read, whatever its shape; a shape other than rows
// of 256 only earns a warning. The font serves at the one size its cells fit.
TEST(PictureRequirements, PicturesServeByPixelCountAndWarnOnlyForOtherWidths) {
    const PictureCase cases[] = {
        {"visual2", 256, 256, true, false},
        {"visual2", 512, 128, true, true},
        {"visual2", 128, 512, true, true},
        {"visual2", 65536, 1, true, true},
        {"visual2", 256, 255, false, false},
        {"visual2", 65535, 1, false, false},
        {"visual11", 1024, 64, true, true},
        {"visual11", 1023, 64, false, false},
        {"visual7", 256, 127, true, false},
        {"visual7", 256, 126, false, false},
        {"visual7", kVisual7Pixels, 1, true, true},
        {"visual7", kVisual7Pixels - 1, 1, false, false},
        {"visual3", 256, 63, true, false},
        {"visual3", kVisual3Pixels, 1, true, true},
        {"visual3", kVisual3Pixels - 1, 1, false, false},
        // The font is cut into 32 x 32 cells, 8 to a row: only 256 x 256 shows its glyphs.
        {"font32x32", 256, 256, true, false},
        {"font32x32", 512, 512, false, false},
        {"font32x32", 128, 128, false, false},
        {"font32x32", 256, 512, false, false},
        {"font32x32", 255, 256, false, false},
        // Drawn through texture coordinates only: any size.
        {"credits", 640, 480, true, false},
    };
    for (const PictureCase& entry : cases) {
        SCOPED_TRACE(std::string(entry.textureName) + " " + std::to_string(entry.width) + " x " +
                     std::to_string(entry.height));
        const PictureRequirement* const requirement =
            PictureRequirements::findByTextureName(entry.textureName);
        ASSERT_NE(requirement, nullptr);
        EXPECT_EQ(PictureRequirements::describeShortfall(*requirement, entry.width, entry.height).empty(),
                  entry.serves);
        if (entry.serves) {
            EXPECT_EQ(PictureRequirements::describeShapeWarning(*requirement, entry.width).empty(),
                      !entry.warns);
        }
    }
}

}  // namespace
