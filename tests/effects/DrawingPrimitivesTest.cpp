#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "effects/DrawingPrimitives.h"
#include "math/Matrix3.h"
#include "math/Vector3.h"
#include "support/GLTestContext.h"

namespace {

// Feedback runs in a 200 x 200 viewport under glOrtho(-10, 10) on every axis, so a window
// coordinate maps back to the object coordinate exactly enough for these checks.
constexpr int kViewport = 200;
constexpr float kExtent = 10.0f;
constexpr float kTolerance = 1e-4f;
constexpr int kFloatsPerVertex = 11;  // GL_3D_COLOR_TEXTURE: x y z, r g b a, s t r q

// A vertex mapped back to object space; the last two texture coordinates, r and q, are dropped.
struct Vertex {
    Vector3 position;
    std::array<float, 4> colour;
    float s;
    float t;
};

// A primitive as feedback reports it: two vertices for a line segment, or as many as the polygon's
// own count says.
struct Primitive {
    GLenum token;
    std::vector<Vertex> vertices;
};

Vertex readVertex(const float* values) {
    Vertex vertex;
    // Window x = 150 becomes (150 - 100) / 100 * 10 = 5. Depth runs from 0 at the near plane to 1
    // at the far plane while object z falls from 10 to -10, hence the reversed sign: depth 0.25
    // becomes z = 5.
    vertex.position = Vector3((values[0] - kViewport / 2.0f) / (kViewport / 2.0f) * kExtent,
                              (values[1] - kViewport / 2.0f) / (kViewport / 2.0f) * kExtent,
                              (0.5f - values[2]) * 2.0f * kExtent);
    vertex.colour = {values[3], values[4], values[5], values[6]};
    vertex.s = values[7];
    vertex.t = values[8];
    return vertex;
}

template <typename Draw> std::vector<Primitive> feedback(Draw draw) {
    ensureGLContext(kViewport, kViewport);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kExtent, kExtent, -kExtent, kExtent, -kExtent, kExtent);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    std::vector<float> buffer(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const int used = glRenderMode(GL_RENDER);
    EXPECT_GT(used, 0);

    std::vector<Primitive> primitives;
    for (int i = 0; i < used;) {
        const GLenum token = static_cast<GLenum>(buffer[i++]);
        int count = 0;
        if (token == GL_POLYGON_TOKEN) {
            count = static_cast<int>(buffer[i++]);
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            count = 2;
        } else {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        Primitive primitive{token, {}};
        for (int k = 0; k < count; ++k, i += kFloatsPerVertex) {
            primitive.vertices.push_back(readVertex(&buffer[i]));
        }
        primitives.push_back(primitive);
    }
    return primitives;
}

// Mesa feeds a quad (a, b, c, d) back as the triangles (a, b, d) and (b, c, d).
std::vector<std::array<Vertex, 4>> quadsOf(const std::vector<Primitive>& primitives) {
    std::vector<std::array<Vertex, 4>> quads;
    // An odd number means that a quad was clipped or that something other than quads was drawn;
    // the loop leaves the last primitive out.
    EXPECT_EQ(primitives.size() % 2, 0u);
    for (size_t i = 0; i + 1 < primitives.size(); i += 2) {
        const std::vector<Vertex>& first = primitives[i].vertices;
        const std::vector<Vertex>& second = primitives[i + 1].vertices;
        EXPECT_EQ(first.size(), 3u);
        EXPECT_EQ(second.size(), 3u);
        // From (a, b, d) and (b, c, d) this takes a, b, then c from the second triangle, then d.
        quads.push_back({first[0], first[1], second[1], first[2]});
    }
    return quads;
}

void expectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

Vector3 signsTimes(float x, float y, float z, float h) { return Vector3(x * h, y * h, z * h); }

Matrix3 identity() {
    Matrix3 m;
    m.setIdentity();
    return m;
}

// The cube's faces in drawing order as corner sign triples.
constexpr float kCubeCorners[6][4][3] = {
    {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
    {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}},
};

// One light and pair of shade limits, with the shades expected after limiting but before the
// colour and brightness are multiplied in.
struct ShadedCubeCase {
    const char* name;
    Vector3 lightDir;
    float minShade;
    float maxShade;
    std::array<float, 6> faceShades;  // in drawing order: y-, y+, x-, x+, z+, z-
};

}  // namespace

TEST(DrawingPrimitivesTest, ShadedCubeLightsEachFaceByItsListedNormal) {
    const ShadedCubeCase cases[] = {
        {"light from above", Vector3(0, 1, 0), 0.0f, 1.0f, {0, 1, 0, 0, 0, 0}},
        // The z faces are lit with swapped normals: the face at z = -h, drawn last, is lit.
        {"light along +z", Vector3(0, 0, 1), 0.0f, 1.0f, {0, 0, 0, 0, 0, 1}},
        {"light along -x", Vector3(-0.5f, 0, 0), 0.0f, 1.0f, {0, 0, 0.5f, 0, 0, 0}},
        {"crossed limits give the maximum",
         Vector3(0, 1, 0),
         0.9f,
         0.3f,
         {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}},
    };
    const Vector3 centre(1, 2, 3);
    const float half = 0.5f;
    for (const ShadedCubeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto quads = quadsOf(feedback([&] {
            drawShadedCube(centre, c.lightDir, identity(), half, c.minShade, c.maxShade, 1, 0.5f, 0.25f,
                           0.8f);
        }));
        ASSERT_EQ(quads.size(), 6u);
        for (int face = 0; face < 6; ++face) {
            const float lit = c.faceShades[face] * 0.8f;
            for (int corner = 0; corner < 4; ++corner) {
                const Vertex& v = quads[face][corner];
                const float* signs = kCubeCorners[face][corner];
                expectNear(v.position, centre + signsTimes(signs[0], signs[1], signs[2], half), "corner");
                EXPECT_NEAR(v.colour[0], lit, kTolerance) << "face " << face;
                EXPECT_NEAR(v.colour[1], lit * 0.5f, kTolerance) << "face " << face;
                EXPECT_NEAR(v.colour[2], lit * 0.25f, kTolerance) << "face " << face;
            }
        }
    }
}

TEST(DrawingPrimitivesTest, ShadedCubeRotatesCornersAndNormalsByTheMatrix) {
    Matrix3 quarterTurn;
    quarterTurn.setRotation(0.0f, 0.0f, 1.5707964f);  // (1, 0, 0) -> (0, -1, 0)
    const Vector3 centre(-2, 0, 1);
    const auto quads = quadsOf(feedback(
        [&] { drawShadedCube(centre, Vector3(0, -1, 0), quarterTurn, 1.0f, 0.0f, 1.0f, 1, 1, 1, 1); }));
    ASSERT_EQ(quads.size(), 6u);
    for (int face = 0; face < 6; ++face) {
        for (int corner = 0; corner < 4; ++corner) {
            const float* signs = kCubeCorners[face][corner];
            expectNear(quads[face][corner].position,
                       centre + Vector3(signs[0], signs[1], signs[2]) * quarterTurn, "rotated corner");
        }
    }
    // The face at x = +h now faces down, towards the light; the y faces face sideways.
    EXPECT_NEAR(quads[3][0].colour[0], 1.0f, kTolerance);
    EXPECT_NEAR(quads[0][0].colour[0], 0.0f, kTolerance);
    EXPECT_NEAR(quads[1][0].colour[0], 0.0f, kTolerance);
}

TEST(DrawingPrimitivesTest, SlabStandsOnItsBaseAndShadesBottomAndTopWithSwappedNormals) {
    const Vector3 base(1, -1, 0.5f);
    const float unit = 0.2f;
    const auto quads =
        quadsOf(feedback([&] { drawShadedSlab(base, Vector3(0, 1, 0), unit, 0.5f, 3.0f, 1, 1, 1, 0.5f); }));
    ASSERT_EQ(quads.size(), 6u);
    // back, front, right, left, bottom, top: only the bottom faces the light.
    const float shades[6] = {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.5f};
    const float faceY[6][4] = {{9, 9, 0, 0}, {9, 9, 0, 0}, {9, 9, 0, 0},
                               {9, 9, 0, 0}, {0, 0, 0, 0}, {9, 9, 9, 9}};
    for (int face = 0; face < 6; ++face) {
        for (int corner = 0; corner < 4; ++corner) {
            const Vertex& v = quads[face][corner];
            EXPECT_NEAR(v.colour[0], shades[face] * 0.5f, kTolerance) << "face " << face;
            EXPECT_NEAR(v.position.y, base.y + faceY[face][corner] * unit, kTolerance) << "face " << face;
            EXPECT_NEAR(std::fabs(v.position.x - base.x), 2 * unit, kTolerance);
            EXPECT_NEAR(std::fabs(v.position.z - base.z), unit / 2, kTolerance);
        }
    }
    EXPECT_NEAR(quads[0][0].position.z, base.z - unit / 2, kTolerance);  // back first
    EXPECT_NEAR(quads[2][0].position.x, base.x + 2 * unit, kTolerance);  // then the right side
}

TEST(DrawingPrimitivesTest, TexturedCubeRepeatsTheTextureAlongEveryEdge) {
    const Vector3 centre(0, 1, -1);
    // Face 1 (y = +h) and face 3 (x = -h), whose texture runs the other way round.
    const float topCorners[4][5] = {{-1, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {1, 1, -1, 1, 1}, {-1, 1, -1, 0, 1}};
    const float leftCorners[4][5] = {
        {-1, -1, 1, 0, 0}, {-1, -1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, 1, 1, 1, 0}};
    for (const float repeat : {2.0f, 0.0f}) {
        SCOPED_TRACE(repeat);
        const auto quads = quadsOf(feedback([&] { drawTexturedCube(centre, 3.0f, repeat); }));
        ASSERT_EQ(quads.size(), 6u);
        for (int corner = 0; corner < 4; ++corner) {
            for (const auto& [face, table] : {std::pair{0, topCorners}, std::pair{2, leftCorners}}) {
                const float* expected = table[corner];
                const Vertex& v = quads[face][corner];
                expectNear(v.position, centre + signsTimes(expected[0], expected[1], expected[2], 3.0f),
                           "corner");
                EXPECT_NEAR(v.s, expected[3] * repeat, kTolerance);
                EXPECT_NEAR(v.t, expected[4] * repeat, kTolerance);
            }
        }
    }
}

TEST(DrawingPrimitivesTest, WireCubeDrawsEachEdgeTwiceInItsColour) {
    const Vector3 centre(0.5f, -0.5f, 2);
    const auto primitives =
        feedback([&] { drawWireCube(centre, identity(), 1.0f, 0.25f, 0.5f, 0.75f, 1.0f); });
    ASSERT_EQ(primitives.size(), 24u);
    std::map<std::pair<int, int>, int> timesDrawn;
    auto cornerIndex = [&](const Vector3& p) {
        const Vector3 offset = p - centre;
        EXPECT_NEAR(std::fabs(offset.x), 1.0f, kTolerance);
        EXPECT_NEAR(std::fabs(offset.y), 1.0f, kTolerance);
        EXPECT_NEAR(std::fabs(offset.z), 1.0f, kTolerance);
        return (offset.x > 0 ? 2 : 0) + (offset.y > 0 ? 4 : 0) + (offset.z > 0 ? 1 : 0);
    };
    for (const Primitive& line : primitives) {
        ASSERT_EQ(line.vertices.size(), 2u);
        const int a = cornerIndex(line.vertices[0].position);
        const int b = cornerIndex(line.vertices[1].position);
        EXPECT_EQ(__builtin_popcount(a ^ b), 1) << "a segment joins neighbouring corners";
        ++timesDrawn[{std::min(a, b), std::max(a, b)}];
        EXPECT_NEAR(line.vertices[0].colour[0], 0.25f, kTolerance);
        EXPECT_NEAR(line.vertices[1].colour[2], 0.75f, kTolerance);
    }
    EXPECT_EQ(timesDrawn.size(), 12u);
    for (const auto& [edge, times] : timesDrawn) {
        EXPECT_EQ(times, 2) << edge.first << "-" << edge.second;
    }
    // The first segment is k1-k0 of the bottom face.
    EXPECT_EQ(cornerIndex(primitives[0].vertices[0].position), 1);
    EXPECT_EQ(cornerIndex(primitives[0].vertices[1].position), 0);
}
