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

    // Zero area: the normal stays finite, as it was.
    face.vertex2 = &v[1];
    face.normal = Vector3();
    EXPECT_TRUE(face.computeNormal());
    EXPECT_EQ(face.normal, Vector3(0, 0, 0));
}
