#pragma once

#include <cstddef>
#include <cstdint>

// One picture pixel read as a little-endian 32-bit word: red in bits 0 to 7, green 8 to 15,
// blue 16 to 23, alpha ignored. Effects keep their colour tables in this form.
namespace packed {

inline uint32_t fromPixels(const uint8_t* pixels, std::size_t pixelNumber) {
    const uint8_t* const pixel = pixels + pixelNumber * 4;
    return static_cast<uint32_t>(pixel[0]) | static_cast<uint32_t>(pixel[1]) << 8 |
           static_cast<uint32_t>(pixel[2]) << 16 | static_cast<uint32_t>(pixel[3]) << 24;
}

inline float red(uint32_t colour) { return static_cast<float>(colour & 0xffu); }
inline float green(uint32_t colour) { return static_cast<float>((colour >> 8) & 0xffu); }
inline float blue(uint32_t colour) { return static_cast<float>((colour >> 16) & 0xffu); }

}  // namespace packed
