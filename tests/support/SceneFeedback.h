#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "math/Matrix3.h"
#include "math/Vector3.h"

// What a scene drawing sends to GL, caught in feedback mode: the projection is swapped for a
// box-shaped orthographic one of half size `extent` on every axis, so each vertex comes back
// in eye coordinates (the modelview the scene set, applied by GL) with its colour. A quad
// comes back as the triangles (a, b, d) and (b, c, d); anything wholly outside the box is
// left out by GL's clipping.
struct FeedbackVertex {
    Vector3 eye;
    std::array<float, 4> colour;
};

struct FeedbackPrimitive {
    GLenum token;  // GL_POLYGON_TOKEN, GL_LINE_TOKEN or GL_LINE_RESET_TOKEN
    std::vector<FeedbackVertex> vertices;
};

std::vector<FeedbackPrimitive> captureFeedback(float extent, const std::function<void()>& draw);

// The expected side of a check, computed the way the drawing is described rather than read
// from the code: a 4 x 4 column-major matrix built like GL's modelview stack, in double.
class EyeTransform {
public:
    EyeTransform();
    EyeTransform& translate(double x, double y, double z);
    EyeTransform& rotate(double degrees, double x, double y, double z);
    EyeTransform& lookAt(const Vector3& eye, const Vector3& centre, const Vector3& up);
    Vector3 apply(const Vector3& point) const;

private:
    EyeTransform& multiply(const std::array<double, 16>& right);
    std::array<double, 16> m;
};

// The rotation matrix of setRotation (a, b, c) and the row-dot product of a vector with it,
// written out from their formulas.
Matrix3 rotationMatrix(float a, float b, float c);
Vector3 times(const Vector3& v, const Matrix3& m);

// The demo's random generator from its definition: a 32-bit state, state * 214013 + 2531011,
// bits 16 to 30 returned.
class ReferenceRandom {
public:
    explicit ReferenceRandom(uint32_t seed)
        : state(seed) {}
    int next();
    float fraction() { return static_cast<float>(next() % 10000) * 0.0001f; }

private:
    uint32_t state;
};

// The quad of feedback triangles i and i + 1 as its four corners in drawing order.
std::array<FeedbackVertex, 4> quadAt(const std::vector<FeedbackPrimitive>& primitives, std::size_t first);

// Expects the shaded cube drawn from feedback primitive `first` on: its first face (y = -h),
// corners centre + (-h, -h, -h) M ... in the order of the face, each through `view`, and the
// face's colour (red, green, blue) * intensity * clamp((0, -1, 0) M . light).
struct ExpectedCube {
    Vector3 centre;
    Vector3 light;
    Matrix3 rotation;
    float halfSize;
    float minShade;
    float maxShade;
    Vector3 colour;
    float intensity;
};
void expectShadedCubeFirstFace(const std::vector<FeedbackPrimitive>& primitives, std::size_t first,
                               const ExpectedCube& cube, const EyeTransform& view, float tolerance);

void expectEyeNear(const FeedbackVertex& actual, const Vector3& expected, float tolerance);
// Expects red, green, blue (each clamped to [0, 1] as GL does) and alpha.
void expectColourNear(const FeedbackVertex& actual, const Vector3& rgb, float alpha, float tolerance);
