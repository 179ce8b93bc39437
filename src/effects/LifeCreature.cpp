/*
 * Makes a creature's line shape once from random steps, then works out its pose from the progress
 * alone. randomWalk chains walk and centreOnAverage, and the centring lets the shape turn and grow
 * about its own middle. place draws no random numbers and changes no member, so it may be called
 * for any progress in any order. Its two curves share the point middle, which keeps the path
 * unbroken where cube turns to lines.
 */
#include "effects/LifeCreature.h"

#include "math/BezierCurve.h"
#include "timeline/Random.h"

namespace {

constexpr int kDirections = 6;
constexpr float kSwitchToLines = 0.5f;
const Vector3 kBelowEnd(0.0f, -3.0f, 0.0f);

Vector3 moveOf(int direction, float step) {
    switch (direction) {
        case 0: return Vector3(step, 0.0f, 0.0f);
        case 1: return Vector3(-step, 0.0f, 0.0f);
        case 2: return Vector3(0.0f, step, 0.0f);
        case 3: return Vector3(0.0f, -step, 0.0f);
        case 4: return Vector3(0.0f, 0.0f, step);
        default: return Vector3(0.0f, 0.0f, -step);
    }
}

bool insideBound(const Vector3& v, float bound) {
    return v.x >= -bound && v.x <= bound && v.y >= -bound && v.y <= bound && v.z >= -bound && v.z <= bound;
}

}  // namespace

void LifeCreature::randomWalk(float step, float bound, int count) {
    walk(step, bound, count);
    centreOnAverage();
}

int LifeCreature::walk(float step, float bound, int count) {
    points.assign(static_cast<std::size_t>(count), Vector3());
    Vector3 walker;
    int draws = 0;
    int stored = 0;
    // A rejected move stores nothing and leaves the walker where it was. The step must not exceed
    // bound, or no first move from the origin is ever accepted and the loop does not end.
    while (stored < count) {
        const Vector3 moved = walker + moveOf(kovaroRand() % kDirections, step);
        ++draws;
        if (!insideBound(moved, bound)) {
            continue;
        }
        walker = moved;
        points[stored++] = walker;
    }
    return draws;
}

void LifeCreature::centreOnAverage() {
    Vector3 sum;
    for (const Vector3& point : points) {
        sum += point;
    }
    const Vector3 average = sum * (1.0f / static_cast<float>(points.size()));
    for (Vector3& point : points) {
        point -= average;
    }
}

bool LifeCreature::place(float progress, Pose& pose) const {
    // Age from 0 to 1: birth 0.25, death 0.75 and progress 0.375 give m = 0.25, which is parameter
    // 0.5 on the first curve.
    const float m = (progress - birth) / (death - birth);
    if (m < 0.0f || m > 1.0f) {
        return false;
    }
    BezierCurve curve;
    if (m < kSwitchToLines) {
        curve.set(start, start + startTangent, middle + middleTangent, middle);
        pose.position = curve.evaluate(2.0f * m);
        pose.scale = 1.0f;
        pose.asLines = false;
        pose.lineShare = 0.0f;
        return true;
    }
    curve.set(middle, middle + end, end + kBelowEnd, end);
    const float s = (m - kSwitchToLines) * 2.0f;
    // The sixth power is taken below: s = 0.5 gives a curve parameter of only about 0.016.
    const float s2 = s * s;
    // The tangle lingers near the slab, then speeds away.
    pose.position = curve.evaluate(s2 * s2 * s2);
    // With growStart 1 and growEnd 0 this comes down to s, so the tangle opens from a point to
    // full size.
    pose.scale = 1.0f - ((1.0f - s * growStart) + s * growEnd);
    pose.asLines = true;
    pose.lineShare = s;
    return true;
}
