#include "fixedgl/GluMatrices.h"

#include <cmath>

namespace fixedgl {

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

struct Direction {
    double x, y, z;
};

Direction cross(const Direction& a, const Direction& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero, as GLU leaves a degenerate view unnormalised.
Direction normalised(const Direction& d) {
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return length == 0.0 ? d : Direction{d.x / length, d.y / length, d.z / length};
}

}  // namespace

Matrix4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
    const double halfAngle = fovyDegrees / 2.0 * kRadiansPerDegree;
    const double depth = zFar - zNear;
    const double sine = std::sin(halfAngle);
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0) {
        return Matrix4::identity();  // GLU multiplies nothing for a degenerate frustum
    }
    const double cotangent = std::cos(halfAngle) / sine;
    const double columns[16] = {cotangent / aspect, 0, 0, 0,
                                0, cotangent, 0, 0,
                                0, 0, -(zFar + zNear) / depth, -1,
                                0, 0, -2.0 * zNear * zFar / depth, 0};
    return Matrix4::fromColumnMajor(columns);
}

Matrix4 lookAtMatrix(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
                     double centreZ, double upX, double upY, double upZ) {
    const Direction forward = normalised({centreX - eyeX, centreY - eyeY, centreZ - eyeZ});
    const Direction side = normalised(cross(forward, {upX, upY, upZ}));
    const Direction up = cross(side, forward);
    // The rows are side, up and -forward; then the eye moves to the origin.
    const double columns[16] = {
        side.x, up.x, -forward.x, 0,
        side.y, up.y, -forward.y, 0,
        side.z, up.z, -forward.z, 0,
        -(side.x * eyeX + side.y * eyeY + side.z * eyeZ),
        -(up.x * eyeX + up.y * eyeY + up.z * eyeZ),
        forward.x * eyeX + forward.y * eyeY + forward.z * eyeZ, 1};
    return Matrix4::fromColumnMajor(columns);
}

}  // namespace fixedgl
