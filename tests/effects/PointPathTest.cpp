#include <gtest/gtest.h>

#include "effects/PointPath.h"

namespace {

PointPath eyePath() {
    PointPath path;
    path.addPoint(Vector3(1, 0.35f, -10));
    path.addPoint(Vector3(4, 2.5f, -6));
    path.addPoint(Vector3(5, 1, 4));
    return path;
}

void expectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

}  // namespace

TEST(PointPathTest, PassesThroughItsPointsAtEvenSteps) {
    const PointPath path = eyePath();
    expectNear(path.evaluate(0.0f), Vector3(1, 0.35f, -10));
    expectNear(path.evaluate(0.5f), Vector3(4, 2.5f, -6));
    expectNear(path.evaluate(1.0f), Vector3(5, 1, 4));
}

TEST(PointPathTest, SegmentsUseNeighbourTangentsAndAFlatEnd) {
    const PointPath path = eyePath();
    // Second segment at u = 0.5: tangents (1, -1.5, 10) and 0 (the last point repeats).
    expectNear(path.evaluate(0.75f), Vector3(4.5f + 0.125f, 1.75f - 0.1875f, -1.0f + 1.25f));
    // First segment at u = 0.5: tangents (3, 2.15, 4) and (1, -1.5, 10).
    const Vector3 a(1, 0.35f, -10), b(4, 2.5f, -6), c(5, 1, 4);
    expectNear(path.evaluate(0.25f), a * 0.5f + (b - a) * 0.125f + (c - b) * -0.125f + b * 0.5f);
}

TEST(PointPathTest, ParametersBeyondTheEndsStayOnTheEndSegments) {
    const PointPath path = eyePath();
    // Past the end every point under the cursor is the last one.
    expectNear(path.evaluate(1.5f), Vector3(5, 1, 4));
    // Before the start the cursor stays on the first point and the first segment runs at
    // u = (n - 1) t - floor((n - 1) t).
    expectNear(path.evaluate(-0.25f), path.evaluate(0.25f));
    EXPECT_EQ(PointPath().evaluate(0.3f), Vector3());
    PointPath single;
    single.addPoint(Vector3(2, 3, 4));
    expectNear(single.evaluate(0.7f), Vector3(2, 3, 4));
}
