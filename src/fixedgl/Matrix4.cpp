#include "fixedgl/Matrix4.h"

#include <cmath>

namespace fixedgl {

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

}  // namespace

Matrix4 Matrix4::identity() {
    return Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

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

Matrix4 Matrix4::rotation(float degrees, float x, float y, float z) {
    const double length = std::sqrt(double{x} * x + double{y} * y + double{z} * z);
    if (length == 0.0) {
        return identity();
    }
    const double ux = x / length;
    const double uy = y / length;
    const double uz = z / length;
    const double radians = degrees * kRadiansPerDegree;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double t = 1.0 - c;
    const double columns[16] = {
        ux * ux * t + c,      uy * ux * t + uz * s, ux * uz * t - uy * s, 0,
        ux * uy * t - uz * s, uy * uy * t + c,      uy * uz * t + ux * s, 0,
        ux * uz * t + uy * s, uy * uz * t - ux * s, uz * uz * t + c,      0,
        0,                    0,                    0,                    1};
    return fromColumnMajor(columns);
}

Matrix4 Matrix4::ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
    const double columns[16] = {2.0 / (right - left), 0, 0, 0,
                                0, 2.0 / (top - bottom), 0, 0,
                                0, 0, -2.0 / (zFar - zNear), 0,
                                -(right + left) / (right - left), -(top + bottom) / (top - bottom),
                                -(zFar + zNear) / (zFar - zNear), 1};
    return fromColumnMajor(columns);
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

void Matrix4::transformPoint(float x, float y, float z, float (&out)[4]) const {
    for (int row = 0; row < 4; ++row) {
        out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    }
}

}  // namespace fixedgl
