#pragma once

#include "math/Vector3.h"

// One cube of the death effect: it flies in from high above to a point over the funnel's
// mouth, then plunges into the funnel towards the sink, shrinking.
struct DeathParticle {
    Vector3 start;
    Vector3 sink;
    Vector3 middle;
    Vector3 startTangent;
    Vector3 middleTangent;
    Vector3 spinStart;
    Vector3 spinEnd;
    float scaleStart = 1.0f;
    float scaleEnd = 0.4f;
    float startTime = 0.0f;
    float endTime = 0.0f;
};
