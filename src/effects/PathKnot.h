#pragma once

#include "math/Vector3.h"

// One knot of the paths effect's curve: its point, and the tangent there, which turns over
// time at its own rates.
struct PathKnot {
    Vector3 position;
    Vector3 tangent;
    Vector3 tangentSpin;
};
