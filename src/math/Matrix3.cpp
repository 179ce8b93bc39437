/*
 * Overwrites all nine elements in each setter and returns a copy of the result.
 */
#include "math/Matrix3.h"

#include <cmath>

Matrix3 Matrix3::setIdentity() {
    *this = Matrix3(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}

Matrix3 Matrix3::setScale(float sx, float sy, float sz) {
    *this = Matrix3(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, sz);
    return *this;
}

// Angles are in radians. With a = b = 0 and c = 90 degrees the rows are (0, 1, 0), (-1, 0, 0), (0,
// 0, 1), which turn (1, 0, 0) into (0, -1, 0).
Matrix3 Matrix3::setRotation(float a, float b, float c) {
    const float sa = std::sin(a);
    const float ca = std::cos(a);
    const float sb = std::sin(b);
    const float cb = std::cos(b);
    const float sc = std::sin(c);
    const float cc = std::cos(c);
    *this = Matrix3(cb * cc, cb * sc, -sb, sa * sb * cc - ca * sc, sa * sb * sc + ca * cc, sa * cb,
                    ca * sb * cc + sa * sc, ca * sb * sc - sa * cc, ca * cb);
    return *this;
}
