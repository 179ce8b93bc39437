#pragma once

#include "math/Matrix3.h"
#include "math/Vector3.h"
#include "timeline/Random.h"

// The layouts' common draws, in the order the layouts depend on.

// Three random fractions: the first drawn becomes z, the second y, the third x.
inline Vector3 randomFractions() {
    const float z = randomFraction();
    const float y = randomFraction();
    const float x = randomFraction();
    return Vector3(x, y, z);
}

// Scaled through a scale matrix, as the layouts were built, rather than component by component.
inline Vector3 scaledBy(const Vector3& v, float sx, float sy, float sz) {
    Matrix3 scale;
    scale.setScale(sx, sy, sz);
    return v * scale;
}
