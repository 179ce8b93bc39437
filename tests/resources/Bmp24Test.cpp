/*
 * Builds a tiny BMP in memory and checks that decodeBmp24 gives unpadded RGB from the top row
 * down, whichever way the file stores its rows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "resources/Bmp24.h"

namespace {

// A 2 x 2 24-bit BMP, bottom row first, rows padded to 4 bytes.
std::vector<uint8_t> tinyBmp(int32_t height) {
    // 54 bytes of headers (14 + 40), then two rows of 6 bytes, each padded to 8.
    std::vector<uint8_t> file(54 + 16, 0);
    file[0] = 'B';
    file[1] = 'M';
    file[10] = 54;
    file[14] = 40;
    file[18] = 2;
    for (int i = 0; i < 4; ++i) {
        // The cast to unsigned stores a negative height in two's complement, low byte first: -2
        // becomes fe ff ff ff.
        file[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (8 * i));
    }
    file[26] = 1;
    file[28] = 24;
    const uint8_t rows[16] = {255, 0, 0,   0,   255, 0,   0, 0,   // first stored row: blue, green
                              0,   0, 255, 255, 255, 255, 0, 0};  // second: red, white
    std::copy(rows, rows + 16, file.begin() + 54);
    return file;
}

}  // namespace

TEST(DialogPicture, DecodesBottomUpAndTopDownBmpsAndRefusesShortOnes) {
    platform::DialogPicture picture;
    std::vector<uint8_t> bottomUp = tinyBmp(2);
    ASSERT_TRUE(decodeBmp24(bottomUp.data(), bottomUp.size(), picture));
    EXPECT_EQ(picture.rgb, (std::vector<uint8_t>{255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0}));

    std::vector<uint8_t> topDown = tinyBmp(-2);
    ASSERT_TRUE(decodeBmp24(topDown.data(), topDown.size(), picture));
    EXPECT_EQ(picture.rgb, (std::vector<uint8_t>{0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}));

    // Only a padding byte goes, yet 69 bytes instead of 70 are refused.
    bottomUp.resize(bottomUp.size() - 1);
    EXPECT_FALSE(decodeBmp24(bottomUp.data(), bottomUp.size(), picture));
    EXPECT_FALSE(decodeBmp24(nullptr, 0, picture));
}
