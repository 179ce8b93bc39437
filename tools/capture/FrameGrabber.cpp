#include "capture/FrameGrabber.h"

#include <GL/gl.h>

#include <cstring>

namespace {

constexpr int kAlphaOffset = 3;
constexpr uint8_t kOpaque = 255;

}  // namespace

FrameGrabber::FrameGrabber(int width, int height)
    : width_(width),
      height_(height),
      rows_(static_cast<size_t>(width) * static_cast<size_t>(height) * Image::kBytesPerPixel) {
    frame_.allocate(static_cast<unsigned>(width), static_cast<unsigned>(height));
}

const Image& FrameGrabber::grab() {
    // The read buffer is the back buffer, as the demo's own copies into textures rely on.
    // Four bytes a pixel keep every row 4-byte aligned: no pixel-store state is touched.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows_.data());
    const size_t rowBytes = static_cast<size_t>(width_) * Image::kBytesPerPixel;
    uint8_t* const pixels = frame_.getPixels();
    for (int row = 0; row < height_; ++row) {
        const uint8_t* const source = rows_.data() + static_cast<size_t>(height_ - 1 - row) * rowBytes;
        std::memcpy(pixels + static_cast<size_t>(row) * rowBytes, source, rowBytes);
    }
    for (size_t i = kAlphaOffset; i < frame_.getByteCount(); i += Image::kBytesPerPixel) {
        pixels[i] = kOpaque;
    }
    return frame_;
}
