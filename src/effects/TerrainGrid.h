#pragma once

#include "math/Mesh.h"

// A terrain of columns x rows vertices held row after row, cut into two triangles a cell:
// for cell q = row * (columns - 1) + column, face 2q is (here, right, below) and face 2q + 1
// is (right, below right, below).
class TerrainGrid {
public:
    // Width of the pictures terrains take their cell colours from; a picture repeats every
    // this many cells.
    static constexpr int kPictureWidth = 256;

    static constexpr int faceCount(int columns, int rows) { return 2 * (columns - 1) * (rows - 1); }
    static int cellIndex(int row, int column, int columns) { return row * (columns - 1) + column; }
    // Pixel number of the picture pixel that colours cell (row, column).
    static int cellPixel(int row, int column);

    // Points faces[0 .. faceCount) at the vertices.
    static void triangulate(MeshVertex* vertices, int columns, int rows, MeshFace* faces);
    // Sets the face's unit normal from its vertices and returns how far its centroid lies
    // from the rim: 1 at the origin, falling to 0 at two thirds of rimDistance and beyond.
    static float shadeFace(MeshFace& face, float rimDistance);
};
