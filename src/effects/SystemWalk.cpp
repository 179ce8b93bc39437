/*
 * Builds a random walk on a grid inside a cube and gives each of its points a colour from a
 * picture. build() lets walkPoints() seed the shared generator and collect the points, then reads
 * one pixel for each point index, so that entry i of both vectors describes the same point.
 */
#include "effects/SystemWalk.h"

#include "effects/SystemEffect.h"
#include "timeline/Random.h"

namespace {

constexpr uint32_t kWalkSeed = 6;

// The six steps a walk can take, chosen by rand() mod 6.
const Vector3 kSteps[6] = {
    Vector3(SystemEffect::kStep, 0.0f, 0.0f), Vector3(-SystemEffect::kStep, 0.0f, 0.0f),
    Vector3(0.0f, SystemEffect::kStep, 0.0f), Vector3(0.0f, -SystemEffect::kStep, 0.0f),
    Vector3(0.0f, 0.0f, SystemEffect::kStep), Vector3(0.0f, 0.0f, -SystemEffect::kStep),
};

// From coordinate 0, twelve steps of 0.2 reach 2.4 and pass; a thirteenth gives 2.6 and fails.
bool outsideBounds(float value) { return value < -SystemEffect::kBound || value > SystemEffect::kBound; }

std::vector<Vector3> walkPoints() {
    kovaroSrand(kWalkSeed);
    std::vector<Vector3> points;
    points.reserve(SystemEffect::kPointCount);
    Vector3 walker;
    while (static_cast<int>(points.size()) < SystemEffect::kPointCount) {
        const Vector3 candidate = walker + kSteps[kovaroRand() % 6];
        // A step out of the cube is drawn again, not clamped.
        if (outsideBounds(candidate.x) || outsideBounds(candidate.y) || outsideBounds(candidate.z)) {
            // A refused step still uses up a random number, so changing the bound alters the path
            // from there on.
            continue;
        }
        walker = candidate;
        points.push_back(walker);
    }
    return points;
}

}  // namespace

SystemWalk SystemWalk::build(const uint8_t* colourPicture) {
    SystemWalk walk;
    walk.points = walkPoints();
    walk.pointColours.resize(SystemEffect::kPointCount);
    for (int i = 0; i < SystemEffect::kPointCount; ++i) {
        // Four bytes a pixel: the last point reads pixel 7153 + 2999 = 10152, so the picture needs
        // at least 10153 pixels.
        const uint8_t* const pixel =
            colourPicture + static_cast<size_t>(SystemEffect::kFirstColourPixel + i) * 4;
        walk.pointColours[static_cast<size_t>(i)] = static_cast<uint32_t>(pixel[0]) |
                                                    static_cast<uint32_t>(pixel[1]) << 8 |
                                                    static_cast<uint32_t>(pixel[2]) << 16;
    }
    return walk;
}
