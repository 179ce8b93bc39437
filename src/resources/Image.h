#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A picture decoded to 4 bytes a pixel (red, green, blue, alpha), rows in the order the file
// stores them. Every texture keeps one as its CPU copy, so effects can read colours from it.
class Image {
public:
    static constexpr int kBytesPerPixel = 4;
    // The GL enum values of GL_RGB and GL_RGBA: the file's own layout, kept for reference only.
    static constexpr unsigned kFormatRGB = 0x1907;
    static constexpr unsigned kFormatRGBA = 0x1908;

    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image() = default;

    // Both readers return false and keep nothing when the file cannot be read. The TGA reader
    // tells why in a message box; the PCX reader fails silently. The PCX reader takes 8 bits a
    // pixel with a palette, or 8 bits in each of three planes (red, green, blue), and nothing
    // else.
    bool loadTGA(const char* path);
    bool loadPCX(const char* path);

    // A zeroed picture of the given size (black, alpha 0); false when there is no memory.
    bool allocate(unsigned width, unsigned height);
    void reset();

    unsigned getWidth() const { return width_; }
    unsigned getHeight() const { return height_; }
    unsigned getBitsPerPixel() const { return bitsPerPixel_; }
    unsigned getFormat() const { return format_; }
    std::size_t getByteCount() const;
    std::uint8_t* getPixels() { return pixels_.get(); }
    const std::uint8_t* getPixels() const { return pixels_.get(); }

private:
    bool allocatePixels(unsigned newWidth, unsigned newHeight);

    std::unique_ptr<std::uint8_t[]> pixels_;
    unsigned bitsPerPixel_ = 0;
    unsigned width_ = 0;
    unsigned height_ = 0;
    unsigned format_ = 0;
};
