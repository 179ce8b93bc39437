#pragma once

#include <cstdint>
#include <vector>

#include "resources/Image.h"

// Reads the finished frame back from the back buffer before the swap: rows top first,
// 4 bytes a pixel, alpha set opaque (the demo's blending leaves all sorts of values in the
// frame's alpha, which a picture file would show).
class FrameGrabber {
public:
    FrameGrabber(int width, int height);

    bool isReady() const { return frame_.getPixels() != nullptr; }
    const Image& grab();

private:
    int width_;
    int height_;
    std::vector<uint8_t> rows_;
    Image frame_;
};
