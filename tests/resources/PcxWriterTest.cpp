/*
 * Writes pictures with PcxWriter and reads them back with Image::loadPCX, so the two must agree on
 * the format. The parameterised test sends generated pictures through both and compares the whole
 * pixel buffers; the other tests cover translucent input and refused writes. The number of colours
 * given to makePicture steers whether automatic depth ends at 8 or 24 bits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resources/Image.h"
#include "resources/PcxWriter.h"

namespace {

// A picture whose pixel (x, y) has colour number (x * 7 + y * 13) % colours, opaque.
Image makePicture(unsigned width, unsigned height, unsigned colours) {
    Image image;
    EXPECT_TRUE(image.allocate(width, height));
    for (unsigned i = 0; i < width * height; ++i) {
        const unsigned colour = ((i % width) * 7 + (i / width) * 13) % colours;
        std::uint8_t* pixel = image.getPixels() + i * 4;
        pixel[0] = static_cast<std::uint8_t>(colour & 0xFF);
        // Green carries the part of the number above 255, so colours 0 and 256 stay distinct: (0,
        // 7, 255) and (0, 107, 255).
        pixel[1] = static_cast<std::uint8_t>((colour >> 8) * 100 + 7);
        pixel[2] = static_cast<std::uint8_t>(255 - (colour & 0xFF));
        pixel[3] = 255;
    }
    return image;
}

struct RoundTrip {
    const char* name;
    unsigned width;
    unsigned height;
    // The modulus for makePicture, and so an upper limit on the distinct colours in the picture.
    unsigned colours;
    PcxWriter::Depth depth;
    unsigned expectedBits;
};

class PcxWriterRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(PcxWriterRoundTrip, TheDemosReaderGetsTheSamePixelsBack) {
    const RoundTrip& trip = GetParam();
    const Image written = makePicture(trip.width, trip.height, trip.colours);
    // The case name keeps the cases from overwriting one another's files.
    const std::string path = ::testing::TempDir() + "round-trip-" + trip.name + ".pcx";
    std::string error;
    ASSERT_TRUE(PcxWriter::write(written, path.c_str(), error, trip.depth)) << error;
    Image read;
    ASSERT_TRUE(read.loadPCX(path.c_str()));
    EXPECT_EQ(read.getBitsPerPixel(), trip.expectedBits);
    ASSERT_EQ(read.getWidth(), trip.width);
    ASSERT_EQ(read.getHeight(), trip.height);
    // With both sizes already asserted equal, the buffers have the same layout. Alpha is compared
    // too: makePicture sets it to 255, which is what the reader must fill in.
    EXPECT_EQ(std::memcmp(read.getPixels(), written.getPixels(), written.getByteCount()), 0);
}

// ForcedTrueColour has the same picture as FewColours, so only the requested depth can account for
// 24 bits. In OddWidthWithRuns a row is 131 equal pixels, more than one run of at most 63 can
// hold: 63 + 63 + 5.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PcxWriterRoundTrip,
    ::testing::Values(RoundTrip{"FewColours", 40, 30, 12, PcxWriter::Depth::Automatic, 8},
                      RoundTrip{"Exactly256", 64, 64, 256, PcxWriter::Depth::Automatic, 8},
                      RoundTrip{"ManyColours", 40, 30, 300, PcxWriter::Depth::Automatic, 24},
                      RoundTrip{"ForcedTrueColour", 40, 30, 12, PcxWriter::Depth::TrueColour, 24},
                      // Odd width, long runs and bytes of 0xC0 and above that need a run marker.
                      RoundTrip{"OddWidthWithRuns", 131, 3, 1, PcxWriter::Depth::Automatic, 8},
                      RoundTrip{"HighBytes", 9, 200, 250, PcxWriter::Depth::TrueColour, 24}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST(PcxWriter, TranslucentPixelsAreLaidOnBlack) {
    Image image;
    ASSERT_TRUE(image.allocate(2, 1));
    const std::uint8_t pixels[] = {200, 100, 50, 128, 10, 20, 30, 0};
    std::memcpy(image.getPixels(), pixels, sizeof pixels);
    const std::string path = ::testing::TempDir() + "translucent.pcx";
    std::string error;
    ASSERT_TRUE(PcxWriter::write(image, path.c_str(), error)) << error;
    Image read;
    ASSERT_TRUE(read.loadPCX(path.c_str()));
    // Colours are scaled by alpha / 255: 200 * 128 / 255 is about 100.4 and gives 100, while alpha
    // 0 leaves black. The picture read back is opaque.
    const std::uint8_t expected[] = {100, 50, 25, 255, 0, 0, 0, 255};
    EXPECT_EQ(std::memcmp(read.getPixels(), expected, sizeof expected), 0);
}

TEST(PcxWriter, RefusesAPaletteForTooManyColoursAndEmptyPictures) {
    std::string error;
    const std::string path = ::testing::TempDir() + "refused.pcx";
    // The picture has the size and colour count of ManyColours, which automatic depth stores at 24
    // bits; demanding a palette makes it fail instead.
    EXPECT_FALSE(PcxWriter::write(makePicture(40, 30, 300), path.c_str(), error, PcxWriter::Depth::Palette));
    EXPECT_EQ(error, "the picture has more than 256 colours");
    EXPECT_FALSE(PcxWriter::write(Image(), path.c_str(), error));
    EXPECT_EQ(error, "the picture is empty");
    // The picture itself is valid, so the failure comes from the path, whose parent folders are
    // not created here.
    EXPECT_FALSE(
        PcxWriter::write(makePicture(2, 2, 2), (::testing::TempDir() + "no/such/folder.pcx").c_str(), error));
}

}  // namespace
