#include "capture/FrameLayout.h"

namespace {

// The nearest whole number to value * numerator / denominator, for positive values.
int scaledRounded(int value, int numerator, int denominator) {
    return (2 * value * numerator + denominator) / (2 * denominator);
}

}  // namespace

FrameLayout::FrameLayout(int frameWidth, int frameHeight)
    : frameWidth_(frameWidth),
      frameHeight_(frameHeight),
      pictureWidth_(frameWidth),
      pictureHeight_(frameHeight) {
    // Compared in whole numbers, so that 640 x 480 or 1024 x 768 is 4:3 with no rounding.
    const long wide = static_cast<long>(frameWidth) * kAspectHeight;
    const long tall = static_cast<long>(frameHeight) * kAspectWidth;
    if (wide > tall) {
        pictureWidth_ = scaledRounded(frameHeight, kAspectWidth, kAspectHeight);
    } else if (wide < tall) {
        pictureHeight_ = scaledRounded(frameWidth, kAspectHeight, kAspectWidth);
    }
}
