#pragma once

#include <cstdint>

#include "resources/Image.h"

// One named texture: its GL name once uploaded, its size and the CPU copy of its pixels
// (4 bytes each: red, green, blue, alpha), which stays after the upload for effects to read.
class Texture {
public:
    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    unsigned getTextureId() const { return textureId_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    std::uint8_t* getPixels() { return picture_.getPixels(); }
    const std::uint8_t* getPixels() const { return picture_.getPixels(); }

    Image& getImage() { return picture_; }
    void setTextureId(unsigned id) { textureId_ = id; }
    // Takes the size from the picture, as after reading a file or allocating a render target.
    void takeSizeFromImage();

private:
    unsigned textureId_ = 0;
    int width_ = 0;
    int height_ = 0;
    Image picture_;
};
