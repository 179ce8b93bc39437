#include "fixedgl/Matrix4.h"

#include <cmath>

namespace fixedgl {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kShortestAxis = 1.0e-4f;  // a shorter axis gives no rotation

}  // namespace

Matrix4 Matrix4::identity() { return Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

Matrix4 Matrix4::fromColumnMajor(const double (&values)[16]) {
    Matrix4 result{};
    for (int i = 0; i < 16; ++i) {
        result.m[i] = static_cast<float>(values[i]);
    }
    return result;
}

Matrix4 Matrix4::translation(float x, float y, float z) {
    Matrix4 result = identity();
    result.m[12] = x;
    result.m[13] = y;
    result.m[14] = z;
    return result;
}

// In float, as GL 1.1 keeps its matrices: computed in double and rounded once, the elements
// would differ from GL's in the last bit, and that is enough to turn depth ties the other way.
Matrix4 Matrix4::rotation(float degrees, float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length <= kShortestAxis) {
        return identity();
    }
    x /= length;
    y /= length;
    z /= length;
    const float radians = degrees * static_cast<float>(kPi / 180.0);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    const float oneMinusC = 1.0f - c;
    Matrix4 result = identity();
    result.m[0] = oneMinusC * (x * x) + c;
    result.m[4] = oneMinusC * (x * y) - z * s;
    result.m[8] = oneMinusC * (z * x) + y * s;
    result.m[1] = oneMinusC * (x * y) + z * s;
    result.m[5] = oneMinusC * (y * y) + c;
    result.m[9] = oneMinusC * (y * z) - x * s;
    result.m[2] = oneMinusC * (z * x) - y * s;
    result.m[6] = oneMinusC * (y * z) + x * s;
    result.m[10] = oneMinusC * (z * z) + c;
    return result;
}

// GL 1.1 takes glOrtho's bounds as double and forms the matrix in float.
Matrix4 Matrix4::ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
    const float l = static_cast<float>(left);
    const float r = static_cast<float>(right);
    const float b = static_cast<float>(bottom);
    const float t = static_cast<float>(top);
    const float n = static_cast<float>(zNear);
    const float f = static_cast<float>(zFar);
    Matrix4 result = identity();
    result.m[0] = 2.0f / (r - l);
    result.m[12] = -(r + l) / (r - l);
    result.m[5] = 2.0f / (t - b);
    result.m[13] = -(t + b) / (t - b);
    result.m[10] = -2.0f / (f - n);
    result.m[14] = -(f + n) / (f - n);
    return result;
}

Matrix4 Matrix4::operator*(const Matrix4& right) const {
    Matrix4 result{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += at(row, k) * right.at(k, column);
            }
            result.m[column * 4 + row] = sum;
        }
    }
    return result;
}

}  // namespace fixedgl
