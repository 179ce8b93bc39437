/*
 * Builds tiling noise from hashed lattice values: octave blends the four lattice points around a
 * position, and fractal and ridged sum octaves of doubling period. The seed is the sole state, so
 * equal arguments give equal results.
 */
#include "PeriodicNoise.h"

#include <cmath>

namespace {

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
float smoothStep(float t) { return t * t * (3.0f - 2.0f * t); }
float lerp(float a, float b, float t) { return a + (b - a) * t; }
int wrapped(int value, int period) { return ((value % period) + period) % period; }

}  // namespace

std::uint32_t hashBits(std::uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

float hashFraction(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const std::uint32_t bits =
        hashBits(a * 0x9E3779B1U ^ hashBits(b * 0x85EBCA77U ^ hashBits(c + 0x27D4EB2FU)));
    // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215 / 16777216 and
    // never rounds up to 1.
    return static_cast<float>(bits >> 8) / 16777216.0f;
}

// Wrapping makes column period reuse column 0, which closes the seam. Adding the period to the
// seed gives each octave its own values.
float PeriodicNoise::lattice(int x, int y, int period) const {
    return hashFraction(static_cast<std::uint32_t>(wrapped(x, period)),
                        static_cast<std::uint32_t>(wrapped(y, period)),
                        seed_ + static_cast<std::uint32_t>(period) * 7919U);
}

float PeriodicNoise::octave(float u, float v, int period) const {
    const float x = u * static_cast<float>(period);
    const float y = v * static_cast<float>(period);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float tx = smoothStep(x - static_cast<float>(x0));
    const float ty = smoothStep(y - static_cast<float>(y0));
    const float top = lerp(lattice(x0, y0, period), lattice(x0 + 1, y0, period), tx);
    const float bottom = lerp(lattice(x0, y0 + 1, period), lattice(x0 + 1, y0 + 1, period), tx);
    return lerp(top, bottom, ty);
}

float PeriodicNoise::fractal(float u, float v, int basePeriod, int octaves) const {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += octave(u, v, basePeriod << i) * weight;
        total += weight;
        weight *= 0.5f;
    }
    // Dividing by the weights used, such as 1.75 for three octaves, keeps the range at 0 to 1;
    // octaves must be at least 1.
    return sum / total;
}

float PeriodicNoise::ridged(float u, float v, int basePeriod, int octaves) const {
    float sum = 0.0f;
    float weight = 1.0f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // The fold turns 0.5 into 1 and both 0 and 1 into 0.
        sum += (1.0f - std::fabs(octave(u, v, basePeriod << i) * 2.0f - 1.0f)) * weight;
        total += weight;
        weight *= 0.5f;
    }
    return sum / total;
}
