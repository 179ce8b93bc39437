/*
 * Decodes pictures made by another program and compares each byte with a stored dump of the same
 * pixels. A ForeignPicture row names a pair of files and the size both must have. The
 * parameterised test builds the two paths, loads the picture through the reader the row selects,
 * then walks both buffers together. The length and size checks are ASSERTs because the loop
 * indexes both buffers by the expected size and would run past a shorter one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resources/Image.h"
#include "resources/ImageTestFiles.h"
#include "support/GLTestContext.h"

// The fixtures were written by ImageMagick; each .rgba beside a picture holds the pixels that
// ImageMagick reads from that picture (8-bit red, green, blue, alpha, top row first).
namespace {

struct ForeignPicture {
    const char* name;
    // Selects both the extension and the reader: true means .tga and loadTGA, false means .pcx and
    // loadPCX.
    bool tga;
    unsigned width;
    unsigned height;
};

class ImageForeignFiles : public ::testing::TestWithParam<ForeignPicture> {};

TEST_P(ImageForeignFiles, DecodeToThePixelsTheirWriterReads) {
    const ForeignPicture& picture = GetParam();
    const std::string base = std::string("tests/data/images/") + picture.name;
    const std::string path = sourcePath((base + (picture.tga ? ".tga" : ".pcx")).c_str());
    const std::vector<std::uint8_t> reference =
        imagetest::readWholeFile(sourcePath((base + ".rgba").c_str()));
    // readWholeFile returns an empty vector for a file it cannot open, so a missing dump stops
    // here too. A 24 x 16 picture needs 24 * 16 * 4 = 1536 bytes.
    ASSERT_EQ(reference.size(), static_cast<std::size_t>(picture.width) * picture.height * 4);

    Image image;
    ASSERT_TRUE(picture.tga ? image.loadTGA(path.c_str()) : image.loadPCX(path.c_str()));
    ASSERT_EQ(image.getWidth(), picture.width);
    ASSERT_EQ(image.getHeight(), picture.height);
    for (unsigned row = 0; row < picture.height; ++row) {
        // Both readers keep the stored row order: ImageMagick records a TGA's origin as an
        // orientation tag instead of flipping, and the demo ignores it.
        const unsigned referenceRow = row;
        const std::uint8_t* ours = image.getPixels() + static_cast<std::size_t>(row) * picture.width * 4;
        const std::uint8_t* theirs =
            reference.data() + static_cast<std::size_t>(referenceRow) * picture.width * 4;
        for (unsigned byte = 0; byte < picture.width * 4; ++byte) {
            // The division and remainder turn an offset into a place in the row: byte 9 is pixel
            // 2, channel 1, which is green.
            ASSERT_EQ(ours[byte], theirs[byte])
                << "row " << row << ", pixel " << byte / 4 << ", channel " << byte % 4;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WrittenByImageMagick, ImageForeignFiles,
                         ::testing::Values(ForeignPicture{"im-palette", false, 24, 16},
                                           ForeignPicture{"im-truecolour", false, 24, 16},
                                           ForeignPicture{"im-odd-width", false, 23, 5},
                                           ForeignPicture{"im-raw24", true, 24, 16},
                                           ForeignPicture{"im-rle24", true, 24, 16},
                                           ForeignPicture{"im-raw32", true, 24, 16},
                                           ForeignPicture{"im-rle32", true, 24, 16}),
                         [](const ::testing::TestParamInfo<ForeignPicture>& info) {
                             // GoogleTest does not accept a hyphen in a parameter name, so
                             // im-odd-width becomes im_odd_width.
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

}  // namespace
