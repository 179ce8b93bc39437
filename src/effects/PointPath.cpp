/*
 * Evaluates a smooth curve through a list of points, deriving the tangents on each call.
 */
#include "effects/PointPath.h"

#include <cmath>

#include "math/HermiteCurve.h"

void PointPath::addPoint(const Vector3& point) { points_.push_back(point); }

const Vector3& PointPath::pointAfter(int steps) const {
    // Needs at least one point; evaluate returns before calling this on an empty path.
    const int last = getPointCount() - 1;
    const int index = steps < 0 ? 0 : (steps > last ? last : steps);
    return points_[static_cast<size_t>(index)];
}

Vector3 PointPath::evaluate(float t) const {
    if (points_.empty()) {
        return Vector3();
    }
    // With 5 points, t = 0.6 scales to 2.4: segment 2 at u = 0.4, between points 2 and 3.
    const float scaled = static_cast<float>(getPointCount() - 1) * t;
    const int segment = static_cast<int>(std::floor(scaled));
    const float u = scaled - static_cast<float>(segment);
    // Walking from the first point never goes before it: a segment below 0 starts there.
    const int first = segment < 0 ? 0 : segment;
    const Vector3& p0 = pointAfter(first);
    const Vector3& p1 = pointAfter(first + 1);
    const Vector3& p2 = pointAfter(first + 2);
    HermiteCurve curve;
    // The end tangent p2 - p1 is the next segment's start tangent, so neighbours join smoothly.
    curve.set(p0, p1 - p0, p2 - p1, p1);
    return curve.evaluate(u);
}
