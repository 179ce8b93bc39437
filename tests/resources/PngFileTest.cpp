/*
 * Round-trips a small image through a PNG file in the test temp directory and compares the bytes,
 * then checks that reading an absent file fails, names the path and leaves the image without
 * pixels.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "resources/Image.h"
#include "resources/PngFile.h"

namespace {

TEST(PngFile, KeepsAllFourChannels) {
    Image image;
    ASSERT_TRUE(image.allocate(3, 2));
    // 24 bytes are 3 x 2 pixels of four channels. The last value is 23 * 11 = 253, so nothing
    // wraps and no two bytes match.
    for (unsigned i = 0; i < 24; ++i) {
        image.getPixels()[i] = static_cast<std::uint8_t>(i * 11);
    }
    const std::string path = ::testing::TempDir() + "channels.png";
    std::string error;
    ASSERT_TRUE(PngFile::write(image, path.c_str(), error)) << error;
    Image read;
    ASSERT_TRUE(PngFile::read(path.c_str(), read, error)) << error;
    ASSERT_EQ(read.getWidth(), 3u);
    ASSERT_EQ(read.getHeight(), 2u);
    EXPECT_EQ(std::memcmp(read.getPixels(), image.getPixels(), 24), 0);
}

TEST(PngFile, NamesTheFileItCannotRead) {
    Image image;
    std::string error;
    const std::string path = ::testing::TempDir() + "missing.png";
    EXPECT_FALSE(PngFile::read(path.c_str(), image, error));
    EXPECT_NE(error.find(path), std::string::npos);
    EXPECT_EQ(image.getPixels(), nullptr);
}

}  // namespace
