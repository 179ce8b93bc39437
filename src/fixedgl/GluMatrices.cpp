/*
 * Computes the projection and viewing matrices for the GLU calls as plain values, without reading
 * or changing GL state. The perspective is worked out in double from half the vertical angle. The
 * view is built in float from three perpendicular directions and returned as a rotation and a
 * translation.
 */
#include "fixedgl/GluMatrices.h"

#include <cmath>

namespace fixedgl {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Direction {
    float x, y, z;
};

Direction cross(const Direction& a, const Direction& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero, as GLU leaves a degenerate view unnormalised.
Direction normalised(const Direction& d) {
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return length == 0.0f ? d : Direction{d.x / length, d.y / length, d.z / length};
}

}  // namespace

Matrix4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
    const double halfAngle = fovyDegrees / 2.0 * kPi / 180.0;
    const double depth = zFar - zNear;
    const double sine = std::sin(halfAngle);
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0) {
        return Matrix4::identity();  // GLU multiplies nothing for a degenerate frustum
    }
    const double cotangent = std::cos(halfAngle) / sine;
    // Four values make a column. With zNear 1 and zFar 3, z is scaled by -2 and offset by -3, and
    // w becomes -z: z = -1 gives -1 / 1 = -1 and z = -3 gives 3 / 3 = 1, the two ends of the depth
    // range.
    const double columns[16] = {
        cotangent / aspect,          0, 0, 0, 0, cotangent, 0, 0, 0, 0, -(zFar + zNear) / depth, -1, 0, 0,
        -2.0 * zNear * zFar / depth, 0};
    return Matrix4::fromColumnMajor(columns);
}

LookAt lookAtMatrices(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ,
                      double upX, double upY, double upZ) {
    const Direction forward =
        normalised({static_cast<float>(centreX - eyeX), static_cast<float>(centreY - eyeY),
                    static_cast<float>(centreZ - eyeZ)});
    const Direction givenUp{static_cast<float>(upX), static_cast<float>(upY), static_cast<float>(upZ)};
    const Direction side = normalised(cross(forward, givenUp));
    // Outside the degenerate case this needs no normalising, since side and forward are
    // perpendicular unit vectors. It replaces the given up, which may lean towards the view
    // direction.
    const Direction up = cross(side, forward);
    // The rows are side, up and -forward.
    Matrix4 result = Matrix4::identity();
    result.m[0] = side.x;
    result.m[4] = side.y;
    result.m[8] = side.z;
    result.m[1] = up.x;
    result.m[5] = up.y;
    result.m[9] = up.z;
    result.m[2] = -forward.x;
    result.m[6] = -forward.y;
    result.m[10] = -forward.z;
    return {result, Matrix4::translation(static_cast<float>(-eyeX), static_cast<float>(-eyeY),
                                         static_cast<float>(-eyeZ))};
}

}  // namespace fixedgl
