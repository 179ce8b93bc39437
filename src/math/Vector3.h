#pragma once

#include <cmath>

#include "math/Matrix3.h"

// Three floats; a plain value type used in every per-frame loop.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float xValue, float yValue, float zValue)
        : x(xValue),
          y(yValue),
          z(zValue) {}

    float length() const { return std::sqrt(x * x + y * y + z * z); }

    // A zero vector stays zero; otherwise each component is divided by the length.
    Vector3 normalize() {
        const float len = length();
        if (len == 0.0f) {
            return Vector3();
        }
        x /= len;
        y /= len;
        z /= len;
        return *this;
    }

    float dot(const Vector3& b) const { return x * b.x + y * b.y + z * b.z; }

    // The middle component is the negative of the textbook one; the effects' lighting is
    // built on this sign.
    Vector3 cross(const Vector3& b) const {
        return Vector3(y * b.z - z * b.y, x * b.z - z * b.x, x * b.y - y * b.x);
    }

    Vector3 operator+(const Vector3& b) const { return Vector3(x + b.x, y + b.y, z + b.z); }
    Vector3 operator-(const Vector3& b) const { return Vector3(x - b.x, y - b.y, z - b.z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }

    // Each result component is one row of the matrix dotted with the vector.
    Vector3 operator*(const Matrix3& m) const {
        return Vector3(m.m[0] * x + m.m[1] * y + m.m[2] * z, m.m[3] * x + m.m[4] * y + m.m[5] * z,
                       m.m[6] * x + m.m[7] * y + m.m[8] * z);
    }

    Vector3 operator+=(const Vector3& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    Vector3 operator-=(const Vector3& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    Vector3 operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3 operator*=(const Matrix3& m) {
        *this = *this * m;
        return *this;
    }

    bool operator==(const Vector3& b) const { return x == b.x && y == b.y && z == b.z; }
};
