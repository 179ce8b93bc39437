#pragma once

#include <vector>

#include "math/Vector3.h"

// A curve through an ordered list of points: a Hermite segment between each pair of
// neighbours, with tangents from the neighbouring points. Evaluation allocates nothing.
class PointPath {
public:
    PointPath() = default;

    void addPoint(const Vector3& point);
    // t from 0 (the first point) to 1 (the last); outside that range the first or last segment
    // extrapolates. An empty path gives (0, 0, 0).
    Vector3 evaluate(float t) const;

    int getPointCount() const { return static_cast<int>(points_.size()); }
    const Vector3& getPoint(int index) const { return points_[static_cast<size_t>(index)]; }
    void reserve(int count) { points_.reserve(static_cast<size_t>(count)); }

private:
    // The point index steps from the first point, stopping at the last.
    const Vector3& pointAfter(int steps) const;

    std::vector<Vector3> points_;
};
