/*
 * Holds a picture as unclamped float colours, so layers can be added past 1.0 and limited once,
 * when toImage converts them to bytes. Painting calls change pixels in place, while blurred works
 * on a copy. Points go through either a wrap or a bounds test before at, which checks nothing
 * itself.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "resources/Image.h"

namespace {

// The remainder of a negative int is negative, so size is added and the remainder taken again: -1
// with size 256 gives -1, 255, 255.
int wrapped(int value, int size) { return ((value % size) + size) % size; }

// One box-blur pass along rows (step 1) or columns (step width).
void boxPass(const std::vector<Colour>& source, std::vector<Colour>& target, int width, int height,
             int radius, bool alongRows, bool wrap) {
    // Source and target must be different buffers, since each sum reads neighbours that an
    // in-place pass would already have overwritten.
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const float scale = 1.0f / static_cast<float>(2 * radius + 1);
    for (int line = 0; line < lines; ++line) {
        auto sample = [&](int i) -> const Colour& {
            i = wrap ? wrapped(i, length) : std::clamp(i, 0, length - 1);
            return alongRows ? source[line * width + i] : source[i * width + line];
        };
        for (int i = 0; i < length; ++i) {
            Colour sum;
            for (int k = -radius; k <= radius; ++k) {
                sum = sum + sample(i + k);
            }
            (alongRows ? target[line * width + i] : target[i * width + line]) = sum * scale;
        }
    }
}

}  // namespace

Colour operator+(Colour a, Colour b) { return {a.red + b.red, a.green + b.green, a.blue + b.blue}; }
Colour operator*(Colour a, float k) { return {a.red * k, a.green * k, a.blue * k}; }
Colour mix(Colour a, Colour b, float t) { return a * (1.0f - t) + b * t; }

std::uint8_t channelToByte(float channel) {
    // Clamping first keeps the rounded value within a byte: 0.5 becomes 127.5 and rounds to 128,
    // and 1.7 becomes 255.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * height) {}

Colour& Canvas::atWrapped(int x, int y) { return at(wrapped(x, width_), wrapped(y, height_)); }

void Canvas::fill(Colour colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

void Canvas::add(int x, int y, Colour colour, bool wrap) {
    if (wrap) {
        Colour& pixel = atWrapped(x, y);
        pixel = pixel + colour;
    } else if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        at(x, y) = at(x, y) + colour;
    }
}

void Canvas::cover(int x, int y, Colour colour, float coverage) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) {
        at(x, y) = mix(at(x, y), colour, std::clamp(coverage, 0.0f, 1.0f));
    }
}

// Pixels are paired by buffer position, so both canvases must have the same width and height.
void Canvas::addScaled(const Canvas& other, float k) {
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        pixels_[i] = pixels_[i] + other.pixels_[i] * k;
    }
}

// Each pass blurs rows into scratch, then columns back into result, so result is complete after
// every pass. Light spreads up to 3 * radius pixels each way.
Canvas Canvas::blurred(int radius, bool wrap) const {
    Canvas result = *this;
    std::vector<Colour> scratch(pixels_.size());
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(result.pixels_, scratch, width_, height_, radius, true, wrap);
        boxPass(scratch, result.pixels_, width_, height_, radius, false, wrap);
    }
    return result;
}

Image Canvas::toImage() const {
    Image image;
    image.allocate(static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    std::uint8_t* target = image.getPixels();
    for (const Colour& pixel : pixels_) {
        *target++ = channelToByte(pixel.red);
        *target++ = channelToByte(pixel.green);
        *target++ = channelToByte(pixel.blue);
        *target++ = 255;
    }
    return image;
}
