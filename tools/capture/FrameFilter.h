#pragma once

#include <cstdint>

class Image;

// What the writer does to a frame as read back (bottom row first, 4 bytes a pixel, the fourth
// undefined) before it is written.
namespace FrameFilter {

// A 2 x 2 box filter: each target pixel is the mean of its four source pixels, rounded half
// up, in each of the four bytes. The target is sourceWidth / 2 x sourceHeight / 2; rows keep
// their order.
void halve(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* target);

// The frame as a picture file takes it: rows top first, opaque. picture has the frame's size.
void toPicture(const uint8_t* bottomUp, Image& picture);

}  // namespace FrameFilter
