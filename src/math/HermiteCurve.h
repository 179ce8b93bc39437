#pragma once

#include "math/Vector3.h"

// Cubic Hermite curve from P0 to P1; note the order of the slots: the tangents stand
// between the two points.
struct HermiteCurve {
    Vector3 p0;
    Vector3 t0;
    Vector3 t1;
    Vector3 p1;

    void set(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
        p0 = a;
        t0 = b;
        t1 = c;
        p1 = d;
    }

    // t is not clamped: outside [0, 1] the same polynomial extrapolates.
    Vector3 evaluate(float t) const {
        const float t2 = t * t;
        const float t3 = t2 * t;
        const float h0 = 2.0f * t3 - 3.0f * t2 + 1.0f;
        const float h1 = t3 - 2.0f * t2 + t;
        const float h2 = t3 - t2;
        const float h3 = -2.0f * t3 + 3.0f * t2;
        return Vector3(h0 * p0.x + h1 * t0.x + h2 * t1.x + h3 * p1.x,
                       h0 * p0.y + h1 * t0.y + h2 * t1.y + h3 * p1.y,
                       h0 * p0.z + h1 * t0.z + h2 * t1.z + h3 * p1.z);
    }
};
