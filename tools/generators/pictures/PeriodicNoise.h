#pragma once

#include <cstdint>

// Smooth value noise that repeats exactly after a whole number of lattice cells, so that
// pictures made from it tile without seams. Coordinates u and v run from 0 to 1 across one
// repetition of the picture.
class PeriodicNoise {
public:
    explicit PeriodicNoise(std::uint32_t seed)
        : seed_(seed) {}

    // One octave with `period` lattice cells across the picture; 0 to 1.
    float octave(float u, float v, int period) const;
    // Octaves from basePeriod up, each with twice the cells and half the weight; 0 to 1.
    float fractal(float u, float v, int basePeriod, int octaves) const;
    // Like fractal, with each octave folded around its middle: sharp ridges; 0 to 1.
    float ridged(float u, float v, int basePeriod, int octaves) const;

private:
    float lattice(int x, int y, int period) const;

    std::uint32_t seed_;
};

// A well-mixed 32-bit hash, for deterministic random choices.
std::uint32_t hashBits(std::uint32_t value);
// A deterministic fraction in [0, 1) from a few integers.
float hashFraction(std::uint32_t a, std::uint32_t b, std::uint32_t c = 0);
