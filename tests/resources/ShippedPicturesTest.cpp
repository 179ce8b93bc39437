/*
 * Checks the picture files in the source tree rather than any drawing code. The texture pictures
 * are loaded through Image and measured against PictureRequirements, the tiling ones by comparing
 * the colour step across the wrap with the steps inside, and the font by counting lit pixels cell
 * by cell. The dialog bitmap is read as raw header bytes. The tests share only the path and step
 * helpers, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/Image.h"
#include "resources/PictureRequirements.h"
#include "support/GLTestContext.h"

namespace {

std::string gfxPath(const char* fileName) { return sourcePath((std::string("gfx/") + fileName).c_str()); }

TEST(ShippedPictures, EveryPictureReadsAndIsLargeEnoughForTheEffects) {
    for (const PictureRequirement& requirement : PictureRequirements::all()) {
        Image image;
        ASSERT_TRUE(image.loadPCX(gfxPath(requirement.fileName).c_str())) << requirement.fileName;
        // An empty text means the picture is large enough; otherwise the text itself shows up in
        // the failure.
        EXPECT_EQ(PictureRequirements::describeShortfall(requirement, image.getWidth(), image.getHeight()),
                  "");
    }
}

// Mean colour difference between neighbouring columns x and x + 1 (wrapping), or rows.
double meanStep(const Image& image, unsigned at, bool acrossColumns) {
    // The width serves as the side in both directions, so the picture must be square. The caller
    // asserts that before it measures.
    const unsigned side = image.getWidth();
    double sum = 0.0;
    for (unsigned i = 0; i < side; ++i) {
        const unsigned x0 = acrossColumns ? at : i;
        const unsigned y0 = acrossColumns ? i : at;
        // The remainder joins the last column to the first: with a side of 256, column 255 is
        // compared with column 0.
        const unsigned x1 = acrossColumns ? (at + 1) % side : i;
        const unsigned y1 = acrossColumns ? i : (at + 1) % side;
        const std::uint8_t* a = image.getPixels() + (y0 * side + x0) * 4;
        const std::uint8_t* b = image.getPixels() + (y1 * side + x1) * 4;
        for (int c = 0; c < 3; ++c) {
            sum += std::abs(a[c] - b[c]);
        }
    }
    // The three channel differences are added, not averaged: neighbours that differ by 1 in each
    // channel give a step of 3.
    return sum / side;
}

class TilingPicture : public ::testing::TestWithParam<const char*> {};

// A seam shows as a step across the wrap that is larger than the steps inside the picture.
TEST_P(TilingPicture, WrapsWithoutASeam) {
    Image image;
    ASSERT_TRUE(image.loadPCX(gfxPath(GetParam()).c_str()));
    ASSERT_EQ(image.getWidth(), image.getHeight());
    for (const bool acrossColumns : {true, false}) {
        double largestInside = 0.0;
        // Stops one short of the last column or row, as that pair is the wrap itself and is
        // measured separately below.
        for (unsigned at = 0; at + 1 < image.getWidth(); ++at) {
            largestInside = std::max(largestInside, meanStep(image, at, acrossColumns));
        }
        EXPECT_LE(meanStep(image, image.getWidth() - 1, acrossColumns), largestInside)
            << (acrossColumns ? "left-right" : "top-bottom") << " seam";
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, TilingPicture, ::testing::Values("visual2.pcx", "texture2.pcx"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Drops the extension, "visual2.pcx" becoming "visual2", because
                             // GoogleTest does not accept a dot in a test name.
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

TEST(ShippedPictures, FontCellsHoldAGlyphWithABlackBorder) {
    Image font;
    ASSERT_TRUE(font.loadPCX(gfxPath("font32.pcx").c_str()));
    ASSERT_EQ(font.getWidth(), 256u);
    auto brightness = [&](unsigned x, unsigned y) { return font.getPixels()[(y * 256 + x) * 4]; };
    for (unsigned cell = 0; cell < 63; ++cell) {
        // Cell 10 starts at column 64 and row 32, as 10 % 8 = 2 and 10 / 8 = 1. It holds character
        // 34 + 10 = 44, the comma.
        const unsigned left = (cell % 8) * 32;
        const unsigned top = (cell / 8) * 32;
        unsigned lit = 0;
        unsigned borderLit = 0;
        for (unsigned y = top; y < top + 32; ++y) {
            for (unsigned x = left; x < left + 32; ++x) {
                const bool border = x == left || y == top || x == left + 31 || y == top + 31;
                (border ? borderLit : lit) += brightness(x, y) > 128;
            }
        }
        EXPECT_GT(lit, 4u) << "character " << static_cast<char>(34 + cell);
        EXPECT_EQ(borderLit, 0u) << "character " << static_cast<char>(34 + cell)
                                 << " bleeds into its neighbours";
    }
}

TEST(ShippedPictures, DialogPictureIsA195By290TwentyFourBitBitmap) {
    std::FILE* file = std::fopen(sourcePath("src/app/resources/setup.bmp"), "rb");
    ASSERT_NE(file, nullptr);
    std::uint8_t header[54] = {};
    ASSERT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
    std::fclose(file);
    // Bitmap headers store numbers lowest byte first, so building them by shifts gives the same
    // result on every machine.
    auto read32 = [&](int offset) {
        return header[offset] | header[offset + 1] << 8 | header[offset + 2] << 16 | header[offset + 3] << 24;
    };
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(read32(18), 195);
    EXPECT_EQ(read32(22), 290);
    EXPECT_EQ(header[28], 24);
    EXPECT_EQ(read32(30), 0) << "uncompressed";
}

}  // namespace
