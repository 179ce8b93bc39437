/*
 * Reads the back buffer and returns it as an opaque image with its top row first, set into a frame
 * that may be larger than the picture. The constructor prepares the border once, and each grab
 * replaces only the picture's area.
 */
#include "capture/FrameGrabber.h"

#include <GL/gl.h>

#include <cstring>

namespace {

constexpr int kAlphaOffset = 3;
constexpr uint8_t kOpaque = 255;

void makeOpaque(uint8_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        pixels[i * Image::kBytesPerPixel + kAlphaOffset] = kOpaque;
    }
}

}  // namespace

FrameGrabber::FrameGrabber(const FrameLayout& layout)
    : layout_(layout),
      rows_(static_cast<size_t>(layout.pictureWidth()) * static_cast<size_t>(layout.pictureHeight()) *
            Image::kBytesPerPixel) {
    if (!frame_.allocate(static_cast<unsigned>(layout.frameWidth()),
                         static_cast<unsigned>(layout.frameHeight()))) {
        return;
    }
    // Black and opaque all over; what lies outside the picture keeps this value through every
    // grab.
    std::memset(frame_.getPixels(), 0, frame_.getByteCount());
    makeOpaque(frame_.getPixels(), frame_.getByteCount() / Image::kBytesPerPixel);
}

// The result refers to the grabber's own image, so the next grab overwrites it. The demo's GL
// context must be current.
const Image& FrameGrabber::grab() {
    const int width = layout_.pictureWidth();
    const int height = layout_.pictureHeight();
    // The read buffer is the back buffer, as the demo's own copies into textures rely on.
    // Four bytes a pixel keep every row 4-byte aligned: no pixel-store state is touched.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows_.data());
    const size_t rowBytes = static_cast<size_t>(width) * Image::kBytesPerPixel;
    const size_t frameRowBytes = static_cast<size_t>(layout_.frameWidth()) * Image::kBytesPerPixel;
    // The picture's top left pixel: with a top of 40, a left of 0 and a frame 640 wide, it lies 40
    // * 640 * 4 = 102400 bytes in.
    uint8_t* const corner = frame_.getPixels() + static_cast<size_t>(layout_.pictureTop()) * frameRowBytes +
                            static_cast<size_t>(layout_.pictureLeft()) * Image::kBytesPerPixel;
    for (int row = 0; row < height; ++row) {
        // GL hands over the bottom row first, so the last source row goes to the top.
        const uint8_t* const source = rows_.data() + static_cast<size_t>(height - 1 - row) * rowBytes;
        uint8_t* const target = corner + static_cast<size_t>(row) * frameRowBytes;
        std::memcpy(target, source, rowBytes);
        makeOpaque(target, static_cast<size_t>(width));
    }
    return frame_;
}
