#pragma once

#include <cstdint>
#include <vector>

namespace fixedgl {

struct MipLevel {
    int width;
    int height;
    std::vector<uint8_t> pixels;  // rows bottom first as given, tightly packed
};

// The levels that GLU's 2D mipmap builder uploads for an 8-bit picture, computed on the CPU
// so that they equal the desktop's byte for byte: the picture is first scaled to the nearest
// powers of two in GLU's sense (a side whose two leading bits are both set rounds up, any other
// rounds down) with an area-weighted box filter, then halved down to 1 x 1, each halved texel
// the rounded mean of its 2 x 2 block, or the truncated mean of a pair once a side is 1.
class MipmapBuilder {
public:
    static int fitSide(int side);
    // components: 3 (RGB) or 4 (RGBA) bytes a pixel.
    static std::vector<MipLevel> build(int width, int height, int components, const uint8_t* pixels);

    // The steps, public for the tests.
    static void scale(int components, int width, int height, const uint8_t* in, int newWidth, int newHeight,
                      uint8_t* out);
    static void halve(int components, int width, int height, const uint8_t* in, uint8_t* out);
};

}  // namespace fixedgl
