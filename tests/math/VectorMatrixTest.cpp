#include <gtest/gtest.h>

#include <cmath>

#include "math/Matrix3.h"
#include "math/Mesh.h"
#include "math/Vector3.h"

namespace {

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST(Vector3, NormalizeKeepsZeroAndScalesOthersToUnitLength) {
    Vector3 zero;
    EXPECT_EQ(zero.normalize(), Vector3(0, 0, 0));
    EXPECT_EQ(zero, Vector3(0, 0, 0));

    Vector3 v(3, 0, 4);
    const Vector3 returned = v.normalize();
    EXPECT_EQ(returned, v);
    expectNear(v, Vector3(0.6f, 0.0f, 0.8f));
    EXPECT_NEAR(v.length(), 1.0f, 1e-6f);
}

TEST(Vector3, CrossHasItsOwnMiddleSign) {
    struct Case {
        Vector3 a, b, expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{1, 2, 3}, {4, 5, 6}, {-3, -6, -3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.cross(c.b), c.expected);
    }
}

TEST(Vector3, ArithmeticOperatorsAndEquality) {
    Vector3 a(1, 2, 3);
    const Vector3 b(4, 5, 6);
    EXPECT_EQ(a + b, Vector3(5, 7, 9));
    EXPECT_EQ(a - b, Vector3(-3, -3, -3));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    EXPECT_FLOAT_EQ(a.dot(b), 32.0f);
    EXPECT_EQ(a += b, Vector3(5, 7, 9));
    EXPECT_EQ(a -= b, Vector3(1, 2, 3));
    EXPECT_EQ(a *= 3.0f, Vector3(3, 6, 9));
    EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 4));
}

TEST(Matrix3, ConstructionIdentityScaleAndRotation) {
    const Matrix3 zero;
    EXPECT_EQ(Vector3(5, -2, 7) * zero, Vector3(0, 0, 0));

    Matrix3 m;
    EXPECT_EQ(Vector3(1, 2, 3) * m.setIdentity(), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3(1, 1, 1) * m.setScale(2, 3, 4), Vector3(2, 3, 4));

    m.setRotation(0, 0, 0);
    for (int i = 0; i < 9; ++i) {
        EXPECT_FLOAT_EQ(m.m[i], (i % 4 == 0) ? 1.0f : 0.0f);
    }
    const float c = 0.7f;
    m.setRotation(0, 0, c);
    expectNear(Vector3(1, 0, 0) * m, Vector3(std::cos(c), -std::sin(c), 0));
}

// The product with setRotation (a, b, c) turns a vector by -c about z, then -b about y, then -a
// about x. Expected values worked out from those turns alone: a turn by t about x takes (x, y, z)
// to (x, y cos t - z sin t, y sin t + z cos t); about y to (x cos t + z sin t, y, -x sin t + z cos t).
TEST(Matrix3, RotationTurnsAboutEachAxisTheStatedWay) {
    constexpr float kCos07 = 0.76484219f;  // cos 0.7
    constexpr float kSin07 = 0.64421769f;  // sin 0.7
    constexpr float kQuarter = 1.57079633f;
    struct Case {
        float a, b, c;
        Vector3 in, expected;
    };
    const Case cases[] = {
        {0.7f, 0, 0, {0, 1, 0}, {0, kCos07, -kSin07}},
        {0.7f, 0, 0, {0, 0, 1}, {0, kSin07, kCos07}},
        {0, 0.7f, 0, {1, 0, 0}, {kCos07, 0, kSin07}},
        {0, 0.7f, 0, {0, 0, 1}, {-kSin07, 0, kCos07}},
        // z first, x last: (1, 0, 0) goes to (0, -1, 0), stays, then to (0, 0, 1).
        {kQuarter, kQuarter, kQuarter, {1, 0, 0}, {0, 0, 1}},
        // (0, 0, 1) stays, goes to (-1, 0, 0), stays.
        {kQuarter, kQuarter, kQuarter, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(testing::Message() << "a " << entry.a << ", b " << entry.b << ", c " << entry.c);
        Matrix3 m;
        m.setRotation(entry.a, entry.b, entry.c);
        expectNear(entry.in * m, entry.expected);
    }
}

TEST(Matrix3, InPlaceProductUsesOnlyOldComponents) {
    Matrix3 rotation;
    rotation.setRotation(0.3f, -1.1f, 2.4f);
    Vector3 a(1.5f, -2.0f, 0.25f);
    const float before = a.length();
    const Vector3 expected = a * rotation;
    a *= rotation;
    EXPECT_EQ(a, expected);
    EXPECT_NEAR(a.length(), before, 1e-5f);
}

TEST(MeshFace, ComputeNormalOfAFaceAndItsFailureCases) {
    MeshVertex v[3];
    v[1].position = Vector3(1, 0, 0);
    v[2].position = Vector3(0, 1, 0);
    MeshFace face;
    face.vertex0 = &v[0];
    face.vertex1 = &v[1];
    face.vertex2 = &v[2];
    EXPECT_TRUE(face.computeNormal());
    EXPECT_EQ(face.normal, Vector3(0, 0, 1));

    face.vertex2 = nullptr;
    face.normal = Vector3(9, 9, 9);
    EXPECT_FALSE(face.computeNormal());
    EXPECT_EQ(face.normal, Vector3(9, 9, 9));

    // A tilted face whose normal has a y component: the textbook product of e1 = (0, 1, 2) and
    // e2 = (2, 0, 0) is (0, 4, -2), of length sqrt 20. Vector3::cross would give (0, -4, -2).
    v[1].position = Vector3(0, 1, 2);
    v[2].position = Vector3(2, 0, 0);
    face.vertex2 = &v[2];
    EXPECT_TRUE(face.computeNormal());
    expectNear(face.normal, Vector3(0.0f, 0.89442719f, -0.44721360f));

    // Zero area: the normal stays finite, as it was.
    face.vertex2 = &v[1];
    face.normal = Vector3();
    EXPECT_TRUE(face.computeNormal());
    EXPECT_EQ(face.normal, Vector3(0, 0, 0));
}
