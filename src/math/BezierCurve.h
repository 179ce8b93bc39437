#pragma once

#include "math/Vector3.h"

// Cubic Bezier curve through P0 and P3 with inner control points P1 and P2.
struct BezierCurve {
    Vector3 p0;
    Vector3 p1;
    Vector3 p2;
    Vector3 p3;

    void set(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
        p0 = a;
        p1 = b;
        p2 = c;
        p3 = d;
    }

    // t is not clamped: outside [0, 1] the same polynomial extrapolates.
    Vector3 evaluate(float t) const {
        const float s = 1.0f - t;
        const float w0 = s * s * s;
        const float w1 = 3.0f * t * s * s;
        const float w2 = 3.0f * t * t * s;
        const float w3 = t * t * t;
        return Vector3(w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                       w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y,
                       w0 * p0.z + w1 * p1.z + w2 * p2.z + w3 * p3.z);
    }
};
