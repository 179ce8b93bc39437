/*
 * Scenes are drawn in GL feedback mode and the returned float stream is decoded into primitives
 * with eye positions and colours. The other half computes expected values without GL: a matrix
 * built by chained calls, a rotation, a random sequence and a cube's first face. The expect
 * helpers compare the two sides, so both must use the same eye space and the same corner order.
 */
#include "support/SceneFeedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A square viewport: window x and y map back to eye x and y with the same scale.
constexpr int kViewport = 400;
constexpr int kFloatsPerVertex = 7;  // GL_3D_COLOR: x y z, r g b a
// Room for the largest scene: ten thousand cubes of twelve triangles.
constexpr std::size_t kBufferFloats = std::size_t{1} << 23;

// Undoes the viewport and the orthographic projection set by captureFeedback. With extent 10,
// window x 300 gives (300 - 200) / 200 * 10 = 5. Depth runs from 0 at eye z = +extent to 1 at
// -extent, so depth 0.25 gives z = 5. This relies on the default depth range of 0 to 1.
FeedbackVertex readVertex(const float* values, float extent) {
    const float half = kViewport / 2.0f;
    FeedbackVertex vertex;
    vertex.eye = Vector3((values[0] - half) / half * extent, (values[1] - half) / half * extent,
                         (0.5f - values[2]) * 2.0f * extent);
    vertex.colour = {values[3], values[4], values[5], values[6]};
    return vertex;
}

// Walks the stream token by token, with i always resting on a token at the top of the loop. A
// polygon stores its vertex count after the token, while lines and points have fixed counts. A
// negative `used`, GL's sign of overflow, skips the loop and yields an empty list.
std::vector<FeedbackPrimitive> parse(const std::vector<float>& buffer, int used, float extent) {
    std::vector<FeedbackPrimitive> primitives;
    for (int i = 0; i < used;) {
        const GLenum token = static_cast<GLenum>(buffer[static_cast<std::size_t>(i++)]);
        int count = 0;
        if (token == GL_POLYGON_TOKEN) {
            count = static_cast<int>(buffer[static_cast<std::size_t>(i++)]);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            count = 2;
        } else if (token == GL_POINT_TOKEN) {
            count = 1;
        } else if (token == GL_PASS_THROUGH_TOKEN) {
            // A pass-through token carries one value and no vertices.
            ++i;
            continue;
        } else {
            // The length of an unknown record can't be told, so the next token can't be found and
            // parsing stops with what was read so far.
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        FeedbackPrimitive primitive{token, {}};
        for (int k = 0; k < count; ++k, i += kFloatsPerVertex) {
            primitive.vertices.push_back(readVertex(&buffer[static_cast<std::size_t>(i)], extent));
        }
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}

std::array<double, 16> identity4() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

}  // namespace

std::vector<FeedbackPrimitive> captureFeedback(float extent, const std::function<void()>& draw) {
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glViewport(0, 0, kViewport, kViewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-extent, extent, -extent, extent, -extent, extent);
    glMatrixMode(GL_MODELVIEW);

    // A triangle takes 2 + 3 * 7 = 23 floats, so ten thousand cubes of twelve triangles need
    // 2,760,000 of the 8,388,608 available. GL requires the buffer to be set before feedback mode
    // is entered.
    std::vector<float> buffer(kBufferFloats);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative value if they did
    // not fit. It must happen before the buffer is read.
    const int used = glRenderMode(GL_RENDER);
    EXPECT_GT(used, 0) << "the feedback buffer overflowed or nothing was drawn";

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return parse(buffer, used, extent);
}

EyeTransform::EyeTransform()
    : m(identity4()) {}

// Multiplies on the right, as GL does, so the transform added last acts on a point first. The
// result is gathered in a separate array because every element of m is still needed while the
// product is being formed.
EyeTransform& EyeTransform::multiply(const std::array<double, 16>& right) {
    std::array<double, 16> product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) {
                sum += m[k * 4 + row] * right[column * 4 + k];
            }
            product[column * 4 + row] = sum;
        }
    }
    m = product;
    return *this;
}

EyeTransform& EyeTransform::translate(double x, double y, double z) {
    std::array<double, 16> t = identity4();
    t[12] = x;
    t[13] = y;
    t[14] = z;
    return multiply(t);
}

// The axis may have any length except zero, since it is normalised by division. A turn of 90
// degrees about z takes (1, 0, 0) to (0, 1, 0).
EyeTransform& EyeTransform::rotate(double degrees, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    x /= length;
    y /= length;
    z /= length;
    const double angle = degrees * M_PI / 180.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double k = 1.0 - c;
    // Column-major: element (row, column) at column * 4 + row.
    return multiply({x * x * k + c, y * x * k + z * s, x * z * k - y * s, 0, x * y * k - z * s, y * y * k + c,
                     y * z * k + x * s, 0, x * z * k + y * s, y * z * k - x * s, z * z * k + c, 0, 0, 0, 0,
                     1});
}

// Builds the view axes from cross products: f looks at the centre, s points right and u is the
// corrected up. From eye (0, 0, 5) to the origin with up (0, 1, 0), f is (0, 0, -1), s is (1, 0,
// 0) and the origin lands at (0, 0, -5). `up` must not be parallel to the view direction, or s has
// no length.
EyeTransform& EyeTransform::lookAt(const Vector3& eye, const Vector3& centre, const Vector3& up) {
    double f[3] = {static_cast<double>(centre.x) - eye.x, static_cast<double>(centre.y) - eye.y,
                   static_cast<double>(centre.z) - eye.z};
    const double fLength = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (double& value : f) {
        value /= fLength;
    }
    const double u0[3] = {up.x, up.y, up.z};
    double s[3] = {f[1] * u0[2] - f[2] * u0[1], f[2] * u0[0] - f[0] * u0[2], f[0] * u0[1] - f[1] * u0[0]};
    const double sLength = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    for (double& value : s) {
        value /= sLength;
    }
    const double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    multiply({s[0], u[0], -f[0], 0, s[1], u[1], -f[1], 0, s[2], u[2], -f[2], 0, 0, 0, 0, 1});
    // Being multiplied in last, the shift by -eye reaches points before the rotation does.
    return translate(-eye.x, -eye.y, -eye.z);
}

// Treats the point as having w = 1, so the translation column is added whole. No divide by w is
// needed, as every transform built here keeps the bottom row at 0, 0, 0, 1.
Vector3 EyeTransform::apply(const Vector3& point) const {
    const double p[3] = {point.x, point.y, point.z};
    double out[3] = {};
    for (int row = 0; row < 3; ++row) {
        out[row] = m[12 + row];
        for (int k = 0; k < 3; ++k) {
            out[row] += m[k * 4 + row] * p[k];
        }
    }
    return Vector3(static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]));
}

Matrix3 rotationMatrix(float a, float b, float c) {
    const float sa = std::sin(a), ca = std::cos(a);
    const float sb = std::sin(b), cb = std::cos(b);
    const float sc = std::sin(c), cc = std::cos(c);
    return Matrix3(cb * cc, cb * sc, -sb, sa * sb * cc - ca * sc, sa * sb * sc + ca * cc, sa * cb,
                   ca * sb * cc + sa * sc, ca * sb * sc - sa * cc, ca * cb);
}

Vector3 times(const Vector3& v, const Matrix3& m) {
    return Vector3(m.m[0] * v.x + m.m[1] * v.y + m.m[2] * v.z, m.m[3] * v.x + m.m[4] * v.y + m.m[5] * v.z,
                   m.m[6] * v.x + m.m[7] * v.y + m.m[8] * v.z);
}

// Unsigned arithmetic wraps at 32 bits, which the sequence depends on. From seed 1 the state
// becomes 2745024 and the result is 41; results lie in 0 to 32767.
int ReferenceRandom::next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fffu);
}

// The triangles arrive as (a, b, d) and (b, c, d), so c is the second vertex of the second one. A
// triangle cut by the clip box can come back with another vertex count, which is reported as a
// failure here.
std::array<FeedbackVertex, 4> quadAt(const std::vector<FeedbackPrimitive>& primitives, std::size_t first) {
    std::array<FeedbackVertex, 4> corners{};
    if (first + 1 >= primitives.size() || primitives[first].vertices.size() != 3 ||
        primitives[first + 1].vertices.size() != 3) {
        ADD_FAILURE() << "no quad of two triangles at feedback primitive " << first;
        return corners;
    }
    const std::vector<FeedbackVertex>& a = primitives[first].vertices;
    const std::vector<FeedbackVertex>& b = primitives[first + 1].vertices;
    return {a[0], a[1], b[1], a[2]};
}

void expectEyeNear(const FeedbackVertex& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.eye.x, expected.x, tolerance);
    EXPECT_NEAR(actual.eye.y, expected.y, tolerance);
    EXPECT_NEAR(actual.eye.z, expected.z, tolerance);
}

void expectColourNear(const FeedbackVertex& actual, const Vector3& rgb, float alpha, float tolerance) {
    EXPECT_NEAR(actual.colour[0], std::clamp(rgb.x, 0.0f, 1.0f), tolerance);
    EXPECT_NEAR(actual.colour[1], std::clamp(rgb.y, 0.0f, 1.0f), tolerance);
    EXPECT_NEAR(actual.colour[2], std::clamp(rgb.z, 0.0f, 1.0f), tolerance);
    EXPECT_NEAR(actual.colour[3], std::clamp(alpha, 0.0f, 1.0f), tolerance);
}

// The face normal (0, -1, 0) is rotated like the corners, and its dot product with the light is
// held between minShade and maxShade. A product of -1 with minShade 0.2 gives shade 0.2; colour
// 0.5 at intensity 2 then gives 0.2. `tolerance` covers positions only, while colours must match
// within 1e-4.
void expectShadedCubeFirstFace(const std::vector<FeedbackPrimitive>& primitives, std::size_t first,
                               const ExpectedCube& cube, const EyeTransform& view, float tolerance) {
    const float h = cube.halfSize;
    // This order must follow the order in which the face is drawn, because corners are compared
    // index by index.
    const Vector3 corners[4] = {Vector3(-h, -h, -h), Vector3(h, -h, -h), Vector3(h, -h, h),
                                Vector3(-h, -h, h)};
    float shade = times(Vector3(0, -1, 0), cube.rotation).dot(cube.light);
    shade = std::min(std::max(shade, cube.minShade), cube.maxShade);
    const Vector3 colour = cube.colour * cube.intensity * shade;
    const std::array<FeedbackVertex, 4> face = quadAt(primitives, first);
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE(testing::Message() << "corner " << corner);
        expectEyeNear(face[static_cast<std::size_t>(corner)],
                      view.apply(cube.centre + times(corners[corner], cube.rotation)), tolerance);
        expectColourNear(face[static_cast<std::size_t>(corner)], colour, 1.0f, 1e-4f);
    }
}
