#pragma once

#include <cstdint>
#include <vector>

#include "capture/FrameLayout.h"
#include "resources/Image.h"

// Reads the finished picture back from the back buffer before the swap into its place in the
// frame: rows top first, 4 bytes a pixel, alpha set opaque (the demo's blending leaves all
// sorts of values in the frame's alpha, which a picture file would show). The bars around a
// picture narrower or lower than the frame are opaque black, written once.
class FrameGrabber {
public:
    explicit FrameGrabber(const FrameLayout& layout);

    bool isReady() const { return frame_.getPixels() != nullptr; }
    const Image& grab();

private:
    FrameLayout layout_;
    std::vector<uint8_t> rows_;
    Image frame_;
};
