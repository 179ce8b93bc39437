#pragma once

#include <cstdint>
#include <vector>

class Image;

// A colour with float channels, 0 to 1 where it is shown.
struct Colour {
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

Colour operator+(Colour a, Colour b);
Colour operator*(Colour a, float k);
Colour mix(Colour a, Colour b, float t);
// One channel clamped to 0..1 and rounded to 8 bits.
std::uint8_t channelToByte(float channel);

// A picture being painted, in float colour so that layers add up without clipping.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Colour& at(int x, int y) { return pixels_[index(x, y)]; }
    const Colour& at(int x, int y) const { return pixels_[index(x, y)]; }
    // Wraps coordinates around, for pictures that tile.
    Colour& atWrapped(int x, int y);

    void fill(Colour colour);
    // Adds colour at (x, y); points outside are dropped, or wrapped when wrap is set.
    void add(int x, int y, Colour colour, bool wrap = false);
    // Moves the pixel towards colour by coverage (0 to 1); points outside are dropped.
    void cover(int x, int y, Colour colour, float coverage);
    void addScaled(const Canvas& other, float k);
    // A soft copy: three box-blur passes, wrapping at the edges or clamping to them.
    Canvas blurred(int radius, bool wrap) const;

    // Clamped to 0..1 and rounded to 8 bits; alpha 255.
    Image toImage() const;

private:
    int index(int x, int y) const { return y * width_ + x; }

    int width_;
    int height_;
    std::vector<Colour> pixels_;
};
