/*
 * Builds a chain of ever smaller images in tightly packed bytes. The build step picks the base
 * size, copies or resamples the picture into level 0, then makes each further level from the one
 * before it, so rounding carries down the chain. The scaling and halving steps write into buffers
 * that their caller has already sized.
 */
#include "fixedgl/MipmapBuilder.h"

#include <algorithm>
#include <cmath>

namespace fixedgl {

namespace {

// The cast comes first so that the offset is computed in size_t rather than int.
const uint8_t* pixelAt(const uint8_t* image, int width, int components, int x, int y) {
    return image + (static_cast<size_t>(y) * width + x) * components;
}

// The weight of input cell [cell, cell + 1) inside the span [low, high).
float overlap(int cell, float low, float high) {
    // Cell 1 in the span [1.25, 2.5) weighs 0.75; a cell outside the span gives a negative
    // difference, which becomes 0.
    const float begin = std::max(static_cast<float>(cell), low);
    const float end = std::min(static_cast<float>(cell + 1), high);
    return std::max(0.0f, end - begin);
}

}  // namespace

// Compares the side with one and a half times the power of two below it: 5 gives 4, 6 gives 8, 95
// gives 64 and 96 gives 128. Zero and negative sides give 1.
int MipmapBuilder::fitSide(int side) {
    if (side <= 1) {
        return 1;
    }
    int power = 1;
    while (power * 2 <= side) {
        power *= 2;
    }
    return power >= 2 && side >= power + power / 2 ? power * 2 : power;
}

// At least one side must exceed 1, because the pair branch reads two pixels for each one it
// writes. An odd side above 1 loses its last row or column: width 5 gives 2 and reads columns 0 to
// 3.
void MipmapBuilder::halve(int components, int width, int height, const uint8_t* in, uint8_t* out) {
    const int newWidth = std::max(1, width / 2);
    const int newHeight = std::max(1, height / 2);
    if (width == 1 || height == 1) {
        // One row or column: pairs, truncated.
        // Neighbours along a row or a one-pixel column are both one pixel apart in memory.
        const int pairs = std::max(newWidth, newHeight);
        const int step = components;
        for (int i = 0; i < pairs; ++i) {
            const uint8_t* const first = in + static_cast<size_t>(2 * i) * step;
            for (int c = 0; c < components; ++c) {
                out[i * components + c] = static_cast<uint8_t>((first[c] + first[step + c]) / 2);
            }
        }
        return;
    }
    for (int y = 0; y < newHeight; ++y) {
        for (int x = 0; x < newWidth; ++x) {
            const uint8_t* const a = pixelAt(in, width, components, 2 * x, 2 * y);
            const uint8_t* const b = a + components;
            const uint8_t* const c = pixelAt(in, width, components, 2 * x, 2 * y + 1);
            const uint8_t* const d = c + components;
            uint8_t* const target = out + (static_cast<size_t>(y) * newWidth + x) * components;
            for (int k = 0; k < components; ++k) {
                // Adding 2 before the division rounds to nearest, halves upward: 1, 1, 2, 2 gives
                // 2, while 1, 1, 1, 2 gives 1. The sum is formed in int, so it cannot overflow a
                // byte.
                target[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
    }
}

void MipmapBuilder::scale(int components, int width, int height, const uint8_t* in, int newWidth,
                          int newHeight, uint8_t* out) {
    // Taken only when both sides halve exactly, and it rounds where the filter below truncates.
    // Sizes from fitSide() are always more than half the side, so build() does not take this
    // branch.
    if (width == newWidth * 2 && height == newHeight * 2) {
        halve(components, width, height, in, out);
        return;
    }
    // Each output texel averages the input area under it, partly covered texels by their share.
    const float stepX = static_cast<float>(width) / static_cast<float>(newWidth);
    const float stepY = static_cast<float>(height) / static_cast<float>(newHeight);
    const float area = stepX * stepY;
    for (int y = 0; y < newHeight; ++y) {
        const float lowY = static_cast<float>(y) * stepY;
        const float highY = lowY + stepY;
        // The last row is the one before ceil(highY), so a row that merely starts at the span's
        // end is left out. From height 5 to 4, output row 1 spans 1.25 to 2.5 and takes rows 1 and
        // 2 with weights 0.75 and 0.5. The min keeps float rounding from reaching past the image.
        const int lastY = std::min(height - 1, static_cast<int>(std::ceil(highY)) - 1);
        for (int x = 0; x < newWidth; ++x) {
            const float lowX = static_cast<float>(x) * stepX;
            const float highX = lowX + stepX;
            const int lastX = std::min(width - 1, static_cast<int>(std::ceil(highX)) - 1);
            // Four totals, so components may not exceed 4.
            float totals[4] = {};
            for (int sy = static_cast<int>(lowY); sy <= lastY; ++sy) {
                const float weightY = overlap(sy, lowY, highY);
                for (int sx = static_cast<int>(lowX); sx <= lastX; ++sx) {
                    const float weight = weightY * overlap(sx, lowX, highX);
                    const uint8_t* const source = pixelAt(in, width, components, sx, sy);
                    for (int k = 0; k < components; ++k) {
                        totals[k] += static_cast<float>(source[k]) * weight;
                    }
                }
            }
            uint8_t* const target = out + (static_cast<size_t>(y) * newWidth + x) * components;
            for (int k = 0; k < components; ++k) {
                // The weights add up to area, which makes this a mean; the cast drops the
                // fraction, so 99.8 becomes 99.
                target[k] = static_cast<uint8_t>(totals[k] / area);
            }
        }
    }
}

std::vector<MipLevel> MipmapBuilder::build(int width, int height, int components, const uint8_t* pixels) {
    std::vector<MipLevel> levels;
    // Unusable input gives an empty list, which callers can tell from a real chain, as that has at
    // least one level.
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        return levels;
    }
    MipLevel base{fitSide(width), fitSide(height), {}};
    base.pixels.resize(static_cast<size_t>(base.width) * base.height * components);
    if (base.width == width && base.height == height) {
        std::copy(pixels, pixels + base.pixels.size(), base.pixels.begin());
    } else {
        scale(components, width, height, pixels, base.width, base.height, base.pixels.data());
    }
    levels.push_back(std::move(base));
    // The shorter side stays at 1 while the other goes on halving: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
    // Stopping there also keeps halve() from being given a single pixel.
    while (levels.back().width > 1 || levels.back().height > 1) {
        // This reference points into levels, so it must not be used after the push_back below,
        // which may move the elements.
        const MipLevel& previous = levels.back();
        MipLevel next{std::max(1, previous.width / 2), std::max(1, previous.height / 2), {}};
        next.pixels.resize(static_cast<size_t>(next.width) * next.height * components);
        halve(components, previous.width, previous.height, previous.pixels.data(), next.pixels.data());
        levels.push_back(std::move(next));
    }
    return levels;
}

}  // namespace fixedgl
