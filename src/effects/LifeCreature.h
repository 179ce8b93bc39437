#pragma once

#include <vector>

#include "math/Vector3.h"

// One creature of the life effect: it flies in from far away as a small cube along one curve
// into the slab, and leaves it as a growing tangle of lines (its random-walk shape) along a
// second curve.
struct LifeCreature {
    // Where the creature is at the effect's progress and how it looks there.
    struct Pose {
        Vector3 position;
        float scale = 1.0f;      // the line shape's size; 1 for the cube
        bool asLines = false;    // false: flying in as a cube
        float lineShare = 0.0f;  // 0 to 1 along the way out; the lines' alpha grows with its square
    };

    // The shape: a walk of count steps of the given length inside the cube of +-bound, centred
    // on its own average point.
    void randomWalk(float step, float bound, int count);
    // The walk alone, not centred; returns how many numbers it drew (moves that would leave
    // the bound are drawn again).
    int walk(float step, float bound, int count);
    void centreOnAverage();

    // False outside the creature's life (birth to death).
    bool place(float progress, Pose& pose) const;

    std::vector<Vector3> points;
    Vector3 start;
    Vector3 end;
    Vector3 middle;
    Vector3 startTangent;
    Vector3 middleTangent;
    Vector3 spinStart;
    Vector3 spinEnd;
    float growStart = 1.0f;
    float growEnd = 0.0f;
    float birth = 0.0f;
    float death = 0.0f;
};
