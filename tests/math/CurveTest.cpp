#include <gtest/gtest.h>

#include "math/BezierCurve.h"
#include "math/HermiteCurve.h"

TEST(BezierCurve, EndsAndMiddle) {
    BezierCurve curve;
    curve.set({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
    EXPECT_EQ(curve.evaluate(0.0f), Vector3(0, 0, 0));
    EXPECT_EQ(curve.evaluate(1.0f), Vector3(0, 1, 0));
    EXPECT_EQ(curve.evaluate(0.5f), Vector3(0.75f, 0.5f, 0));
    // No clamping: t = 2 extrapolates (s = -1: -P0 + 6 P1 - 12 P2 + 8 P3).
    EXPECT_EQ(curve.evaluate(2.0f), Vector3(-6, -4, 0));
}

TEST(HermiteCurve, EndsMiddleAndZeroTangents) {
    HermiteCurve curve;
    curve.set({0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0});
    EXPECT_EQ(curve.evaluate(0.0f), Vector3(0, 0, 0));
    EXPECT_EQ(curve.evaluate(1.0f), Vector3(1, 0, 0));
    EXPECT_EQ(curve.evaluate(0.5f), Vector3(0.5f, 0, 0));

    curve.set({2, 4, 6}, {0, 0, 0}, {0, 0, 0}, {4, 8, -6});
    EXPECT_EQ(curve.evaluate(0.5f), Vector3(3, 6, 0));
    // t = -1: h0 = -4, h3 = 5.
    EXPECT_EQ(curve.evaluate(-1.0f), Vector3(12, 24, -54));
}

// Different tangents at the two ends, each weighted by its own basis: at t = 0.25 the weights
// of P0, T0, T1, P1 are 0.84375, 0.140625, -0.046875 and 0.15625 (exact in binary, as are the
// results); swapping the tangents would move the point.
TEST(HermiteCurve, EachTangentPullsItsOwnEnd) {
    HermiteCurve curve;
    curve.set({2, 0, 0}, {4, 0, 0}, {0, 0, 8}, {1, 1, 1});
    EXPECT_EQ(curve.evaluate(0.25f), Vector3(2.40625f, 0.15625f, -0.21875f));
    // t = 0.5: weights 0.5, 0.125, -0.125, 0.5.
    EXPECT_EQ(curve.evaluate(0.5f), Vector3(2.0f, 0.5f, -0.5f));
}

TEST(Curves, DefaultConstructedEvaluateToOrigin) {
    const BezierCurve bezier;
    const HermiteCurve hermite;
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 5.0f}) {
        EXPECT_EQ(bezier.evaluate(t), Vector3());
        EXPECT_EQ(hermite.evaluate(t), Vector3());
    }
}
