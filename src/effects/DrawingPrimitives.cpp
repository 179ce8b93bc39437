/*
 * Draws boxes and cubes from constant tables of corner signs, which the draw calls scale by a half
 * size, rotate where asked and move to their place. Light is worked out once per face on the CPU
 * and sent as a colour before that face's corners, so a face is evenly lit. The rotated cubes,
 * solid and wire, share one set of eight transformed corners and pick from it by index, so the
 * corner table and the index tables must agree.
 */
#include "effects/DrawingPrimitives.h"

#include <GL/gl.h>

#include <array>

namespace {

constexpr int kFaces = 6;
constexpr int kCornersPerFace = 4;

// A corner as signs of the half size along x, y and z.
struct CornerSigns {
    float x;
    float y;
    float z;
};

struct TexturedCorner {
    CornerSigns signs;
    float s;  // texture coordinates in units of the repeat count
    float t;
};

// Faces in the order +y, -y, -x, +x, -z, +z. The winding differs between them: seen from outside,
// the +y face runs counter-clockwise and the -y face clockwise, so with face culling on some faces
// would vanish.
constexpr TexturedCorner kTexturedFaces[kFaces][kCornersPerFace] = {
    {{{-1, 1, 1}, 0, 0}, {{1, 1, 1}, 1, 0}, {{1, 1, -1}, 1, 1}, {{-1, 1, -1}, 0, 1}},
    {{{-1, -1, 1}, 0, 0}, {{1, -1, 1}, 1, 0}, {{1, -1, -1}, 1, 1}, {{-1, -1, -1}, 0, 1}},
    {{{-1, -1, 1}, 0, 0}, {{-1, -1, -1}, 0, 1}, {{-1, 1, -1}, 1, 1}, {{-1, 1, 1}, 1, 0}},
    {{{1, -1, 1}, 0, 0}, {{1, -1, -1}, 0, 1}, {{1, 1, -1}, 1, 1}, {{1, 1, 1}, 1, 0}},
    {{{-1, 1, -1}, 0, 0}, {{1, 1, -1}, 1, 0}, {{1, -1, -1}, 1, 1}, {{-1, -1, -1}, 0, 1}},
    {{{-1, 1, 1}, 0, 0}, {{1, 1, 1}, 1, 0}, {{1, -1, 1}, 1, 1}, {{-1, -1, 1}, 0, 1}},
};

// The normal is used for light alone and never sent to GL. It is stored beside the corners rather
// than derived from them, so changing a face's corners doesn't change its light.
struct ShadedFace {
    Vector3 normal;  // the normal the face is lit with, not always its outward one
    CornerSigns corners[kCornersPerFace];
};

// Slab corners: x in units of 2u, y as 0 (base) or 1 (top, 9u), z in units of u/2.
constexpr ShadedFace kSlabFaces[kFaces] = {
    {{0, 0, -1}, {{-1, 1, -1}, {1, 1, -1}, {1, 0, -1}, {-1, 0, -1}}},
    {{0, 0, 1}, {{-1, 1, 1}, {1, 1, 1}, {1, 0, 1}, {-1, 0, 1}}},
    {{1, 0, 0}, {{1, 1, -1}, {1, 1, 1}, {1, 0, 1}, {1, 0, -1}}},
    {{-1, 0, 0}, {{-1, 1, -1}, {-1, 1, 1}, {-1, 0, 1}, {-1, 0, -1}}},
    {{0, 1, 0}, {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}},
    {{0, -1, 0}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}},
};

// The z faces are lit with the opposite normal: the face at z = +h takes (0, 0, -1).
constexpr ShadedFace kCubeFaces[kFaces] = {
    {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
    {{0, 1, 0}, {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}},
    {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}},
    {{1, 0, 0}, {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}, {1, 1, -1}}},
    {{0, 0, -1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
    {{0, 0, 1}, {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}},
};

// Corner k has the signs of bits: x from bit 1, y from bit 2, z from bit 0.
constexpr CornerSigns kWireCorners[8] = {
    {-1, -1, -1}, {-1, -1, 1}, {1, -1, -1}, {1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, -1}, {1, 1, 1},
};

constexpr int kCubeCorners = 8;

// Inverse of the bit layout of kWireCorners: signs (1, -1, 1) give 2 + 0 + 1 = 3, and entry 3
// holds the same signs.
constexpr int cornerIndex(const CornerSigns& signs) {
    return (signs.x > 0 ? 2 : 0) + (signs.y > 0 ? 4 : 0) + (signs.z > 0 ? 1 : 0);
}

// Each shaded cube face's corners as indices into kWireCorners, so that a cube transforms its
// eight corners once instead of once per face.
constexpr auto kCubeFaceCorners = [] {
    std::array<std::array<int, kCornersPerFace>, kFaces> indices{};
    for (int f = 0; f < kFaces; ++f) {
        for (int c = 0; c < kCornersPerFace; ++c) {
            indices[f][c] = cornerIndex(kCubeFaces[f].corners[c]);
        }
    }
    return indices;
}();

// Looks each computed index up again and compares the signs, so reordering kWireCorners without
// adapting cornerIndex stops the build. It doesn't cover kWireEnds, whose indices are written by
// hand and must be changed along with the corners.
constexpr bool cubeFaceCornersMatch() {
    for (int f = 0; f < kFaces; ++f) {
        for (int c = 0; c < kCornersPerFace; ++c) {
            const CornerSigns& wanted = kCubeFaces[f].corners[c];
            const CornerSigns& found = kWireCorners[kCubeFaceCorners[f][c]];
            if (wanted.x != found.x || wanted.y != found.y || wanted.z != found.z) {
                return false;
            }
        }
    }
    return true;
}
static_assert(cubeFaceCornersMatch(), "a cube face corner maps to the wrong shared corner");

constexpr int kWireSegments = 24;
// Pairs of indices into kWireCorners, four for each of the six faces. An edge belongs to two faces
// and so appears twice; under additive blending both passes add light, and dropping the repeats
// would dim the wireframe.
constexpr int kWireEnds[kWireSegments][2] = {
    {1, 0}, {3, 2}, {3, 1}, {2, 0},  // y = -h
    {5, 4}, {7, 6}, {7, 5}, {6, 4},  // y = +h
    {3, 2}, {7, 6}, {3, 7}, {2, 6},  // x = +h
    {1, 0}, {5, 4}, {1, 5}, {0, 4},  // x = -h
    {3, 1}, {7, 5}, {3, 7}, {1, 5},  // z = +h
    {2, 0}, {6, 4}, {2, 6}, {0, 4},  // z = -h
};

Vector3 cornerOffset(const CornerSigns& signs, float halfSize) {
    return Vector3(signs.x * halfSize, signs.y * halfSize, signs.z * halfSize);
}

// Rotates the offset before adding the centre, so the cube turns about its own middle and not
// about the origin. The vector stands left of the matrix, here and for the normals in
// drawShadedCube; both must keep the same order or the light would no longer follow the faces.
void rotatedCorners(const Vector3& centre, const Matrix3& rotation, float halfSize,
                    Vector3 (&corners)[kCubeCorners]) {
    for (int k = 0; k < kCubeCorners; ++k) {
        corners[k] = centre + cornerOffset(kWireCorners[k], halfSize) * rotation;
    }
}

}  // namespace

// lightDir is used at the length it comes with: for (2, 1, -1) a normal of (1, 0, 0) gives 2 and
// (0, 0, 1) gives -1, which a minShade of 0.5 raises to 0.5.
float faceShade(const Vector3& normal, const Vector3& lightDir, float minShade, float maxShade) {
    float shade = normal.dot(lightDir);
    if (shade < minShade) {
        shade = minShade;
    }
    if (shade > maxShade) {
        shade = maxShade;
    }
    return shade;
}

void drawTexturedCube(const Vector3& centre, float halfSize, float textureRepeat) {
    glBegin(GL_QUADS);
    for (const auto& face : kTexturedFaces) {
        for (const TexturedCorner& corner : face) {
            const Vector3 position = centre + cornerOffset(corner.signs, halfSize);
            // The coordinate must precede its vertex, since glVertex takes whatever is current. A
            // repeat of 2 sends coordinates from 0 to 2, so tiling depends on the texture's wrap
            // mode.
            glTexCoord2f(corner.s * textureRepeat, corner.t * textureRepeat);
            glVertex3f(position.x, position.y, position.z);
        }
    }
    glEnd();
}

void drawShadedSlab(const Vector3& base, const Vector3& lightDir, float unit, float minShade, float maxShade,
                    float red, float green, float blue, float intensity) {
    // A unit of 0.2 gives a half width of 0.4, a height of 1.8 and a half depth of 0.1; the height
    // isn't halved because the box stands on its base point.
    const float halfWidth = unit * 4.0f * 0.5f;
    const float height = unit * 9.0f;
    const float halfDepth = unit * 0.5f;
    glBegin(GL_QUADS);
    for (const ShadedFace& face : kSlabFaces) {
        const float light = faceShade(face.normal, lightDir, minShade, maxShade) * intensity;
        glColor3f(red * light, green * light, blue * light);
        for (const CornerSigns& corner : face.corners) {
            glVertex3f(base.x + corner.x * halfWidth, base.y + corner.y * height,
                       base.z + corner.z * halfDepth);
        }
    }
    glEnd();
}

void drawShadedCube(const Vector3& centre, const Vector3& lightDir, const Matrix3& rotation, float halfSize,
                    float minShade, float maxShade, float red, float green, float blue, float intensity) {
    const Vector3 colour = Vector3(red, green, blue) * intensity;
    Vector3 corners[kCubeCorners];
    rotatedCorners(centre, rotation, halfSize, corners);
    glBegin(GL_QUADS);
    for (int f = 0; f < kFaces; ++f) {
        // The matrix must be a pure rotation: one that scales would lengthen the normal and change
        // the light along with the size.
        const Vector3 normal = kCubeFaces[f].normal * rotation;
        const Vector3 lit = colour * faceShade(normal, lightDir, minShade, maxShade);
        // Passes x, y and z as an array, so this and the glVertex3fv calls need the three to lie
        // next to each other as floats in Vector3.
        glColor3fv(&lit.x);
        for (const int corner : kCubeFaceCorners[f]) {
            glVertex3fv(&corners[corner].x);
        }
    }
    glEnd();
}

void drawWireCube(const Vector3& centre, const Matrix3& rotation, float halfSize, float red, float green,
                  float blue, float alpha) {
    Vector3 corners[kCubeCorners];
    rotatedCorners(centre, rotation, halfSize, corners);
    // One colour serves all 24 segments; its alpha has an effect only if the caller has blending
    // on.
    glColor4f(red, green, blue, alpha);
    glBegin(GL_LINES);
    for (const auto& segment : kWireEnds) {
        glVertex3fv(&corners[segment[0]].x);
        glVertex3fv(&corners[segment[1]].x);
    }
    glEnd();
}
