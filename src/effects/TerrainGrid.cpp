/*
 * Cuts a vertex grid into triangles and shades them by their distance from the origin. triangulate
 * stores pointers into the vertex array and shadeFace follows them, so the faces must be set up
 * first and the array must stay in place while they are used.
 */
#include "effects/TerrainGrid.h"

namespace {

// A third, as the terrains have always weighed their centroids.
constexpr float kCentroidWeight = 0.3333f;
constexpr float kRimFalloff = 1.5f;

}  // namespace

int TerrainGrid::cellPixel(int row, int column) {
    // Both coordinates wrap: row 300, column 10 gives 44 * 256 + 10 = 11274.
    return (row % kPictureWidth) * kPictureWidth + (column % kPictureWidth);
}

void TerrainGrid::triangulate(MeshVertex* vertices, int columns, int rows, MeshFace* faces) {
    for (int row = 0; row + 1 < rows; ++row) {
        for (int column = 0; column + 1 < columns; ++column) {
            const int q = cellIndex(row, column, columns);
            MeshVertex* const here = &vertices[row * columns + column];
            MeshVertex* const right = here + 1;
            MeshVertex* const below = here + columns;
            MeshVertex* const belowRight = below + 1;
            faces[2 * q].vertex0 = here;
            faces[2 * q].vertex1 = right;
            faces[2 * q].vertex2 = below;
            // Wound the same way as the first triangle, so both normals of a flat cell agree.
            faces[2 * q + 1].vertex0 = right;
            faces[2 * q + 1].vertex1 = belowRight;
            faces[2 * q + 1].vertex2 = below;
        }
    }
}

float TerrainGrid::shadeFace(MeshFace& face, float rimDistance) {
    const Vector3& p0 = face.vertex0->position;
    const Vector3& p1 = face.vertex1->position;
    const Vector3& p2 = face.vertex2->position;
    face.normal = (p0 - p1).cross(p0 - p2);
    face.normal.normalize();
    const Vector3 centroid = (p0 + p1 + p2) * kCentroidWeight;
    // With rimDistance 3, a centroid 1 from the origin gives 1 - 1/3 * 1.5 = 0.5.
    const float rim = 1.0f - (centroid.length() / rimDistance) * kRimFalloff;
    return rim < 0.0f ? 0.0f : rim;
}
