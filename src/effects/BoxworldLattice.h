#pragma once

#include <cstdint>
#include <vector>

#include "math/Vector3.h"

// What the boxworld effect draws from, built once: the lattice's box positions, their colours
// and the falling streaks. A plain value, so that the effect and the tests of its lattice build
// the same.
struct BoxworldLattice {
    // A falling streak: its foot moves from upper to lower over the effect's window.
    struct Streak {
        Vector3 lower;
        Vector3 upper;
    };

    std::vector<Vector3> boxPositions;
    std::vector<uint32_t> boxColours;
    std::vector<Streak> streaks;

    // Seeds the random numbers itself for the lattice and again for the streaks, so draws made
    // before it change nothing; the colours come from the colour picture's pixels from
    // BoxworldEffect::kFirstColourPixel on.
    static BoxworldLattice build(const uint8_t* colourPicture);
};
