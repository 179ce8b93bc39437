/*
 * Prepares frames read back from GL for writing: one function shrinks a supersampled frame to half
 * its width and height, the other turns it into an opaque picture with its top row first. Both
 * work on tightly packed rows.
 */
#include "capture/FrameFilter.h"

#include <cstddef>
#include <cstring>

#include "resources/Image.h"

namespace FrameFilter {

void halve(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target) {
    constexpr size_t kBytes = Image::kBytesPerPixel;
    const size_t sourceRow = static_cast<size_t>(sourceWidth) * kBytes;
    // An odd last column or row is left out.
    const int width = sourceWidth / 2;
    const int height = sourceHeight / 2;
    for (int y = 0; y < height; ++y) {
        const uint8_t* upper = source + static_cast<size_t>(2 * y) * sourceRow;
        const uint8_t* lower = upper + sourceRow;
        for (int x = 0; x < width; ++x) {
            for (size_t byte = 0; byte < kBytes; ++byte) {
                // Four bytes add up to 1020 at most. Adding 2 rounds halves up: 10, 10, 11 and 11
                // sum to 42, and 44 / 4 gives 11.
                const unsigned sum = upper[byte] + upper[kBytes + byte] + lower[byte] + lower[kBytes + byte];
                *target++ = static_cast<uint8_t>((sum + 2) / 4);
            }
            upper += 2 * kBytes;
            lower += 2 * kBytes;
        }
    }
}

void toPicture(const uint8_t* bottomUp, Image& picture) {
    constexpr size_t kAlphaOffset = 3;
    constexpr uint8_t kOpaque = 255;
    const size_t width = picture.getWidth();
    const size_t height = picture.getHeight();
    const size_t rowBytes = width * Image::kBytesPerPixel;
    uint8_t* const pixels = picture.getPixels();
    for (size_t row = 0; row < height; ++row) {
        uint8_t* const target = pixels + row * rowBytes;
        // Of 480 rows, target row 0 takes source row 479.
        std::memcpy(target, bottomUp + (height - 1 - row) * rowBytes, rowBytes);
        for (size_t x = 0; x < width; ++x) {
            target[x * Image::kBytesPerPixel + kAlphaOffset] = kOpaque;
        }
    }
}

}  // namespace FrameFilter
