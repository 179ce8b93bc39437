#pragma once

#include <cstdint>
#include <vector>

#include "math/Vector3.h"

// What the system effect draws from, built once: the random walk's points and the colour of
// the cube at each. A plain value, so that the effect and the tests of its walk build the same.
struct SystemWalk {
    std::vector<Vector3> points;
    std::vector<uint32_t> pointColours;

    // Seeds the random numbers itself, so draws made before it change nothing; the colours
    // come from the colour picture's pixels from SystemEffect::kFirstColourPixel on.
    static SystemWalk build(const uint8_t* colourPicture);
};
