/*
 * Checks the header of an in-memory BMP and copies its pixels into the dialog picture as tightly
 * packed red, green, blue rows, top row first. The picture is written after the checks have
 * passed, so a refused input leaves it as it was. The function keeps no state and does not take
 * over the caller's bytes.
 */
#include "resources/Bmp24.h"

bool decodeBmp24(const uint8_t* data, size_t size, platform::DialogPicture& picture) {
    constexpr size_t kHeaderSize = 54;
    if (data == nullptr || size < kHeaderSize || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    auto read32 = [data](size_t at) {
        return static_cast<int32_t>(data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
                                    (static_cast<uint32_t>(data[at + 3]) << 24));
    };
    const int32_t pixelOffset = read32(10);
    const int32_t width = read32(18);
    const int32_t rawHeight = read32(22);
    const int bitsPerPixel = data[28] | (data[29] << 8);
    const int32_t compression = read32(30);
    if (bitsPerPixel != 24 || compression != 0 || width <= 0 || rawHeight == 0 || width > 4096 ||
        rawHeight > 4096 || rawHeight < -4096 || pixelOffset < 0) {
        return false;
    }
    const bool bottomUp = rawHeight > 0;
    const int32_t height = bottomUp ? rawHeight : -rawHeight;
    // Rows in the file are padded to a multiple of four bytes: width 5 gives 15, plus 3 is 18,
    // cleared to 16.
    const size_t rowSize = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    if (static_cast<size_t>(pixelOffset) + rowSize * height > size) {
        return false;
    }
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    for (int32_t row = 0; row < height; ++row) {
        // At height 3 a bottom-up file gives row 0 from file row 2.
        const int32_t fileRow = bottomUp ? height - 1 - row : row;
        const uint8_t* source = data + pixelOffset + rowSize * fileRow;
        uint8_t* target = picture.rgb.data() + static_cast<size_t>(row) * width * 3;
        for (int32_t x = 0; x < width; ++x) {
            target[x * 3 + 0] = source[x * 3 + 2];
            target[x * 3 + 1] = source[x * 3 + 1];
            target[x * 3 + 2] = source[x * 3 + 0];
        }
    }
    return true;
}
