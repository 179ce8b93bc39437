#pragma once

#include <cstdint>
#include <vector>

#include "effects/PathKnot.h"
#include "math/Vector3.h"

// What the paths effect draws from, built once: the curve's knots and the colour of every cube
// along it. A plain value, so that the effect and the tests of its curve build and sample the
// same.
struct PathsRibbon {
    std::vector<PathKnot> knots;
    std::vector<uint32_t> sampleColour;

    // Seeds the random numbers itself, so draws made before it change nothing; the colours
    // come from the colour picture's pixels from PathsEffect::kColourOffset on.
    static PathsRibbon build(const uint8_t* colourPicture);

    // Writes the curve's points at a progress into samples, as many as fit; returns how many
    // the curve has. Allocates nothing.
    int sampleCurve(float progress, std::vector<Vector3>& samples) const;
};
