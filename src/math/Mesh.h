#pragma once

#include "math/Vector3.h"

// One vertex of a mesh; meshes hold their vertices in one array they own.
struct MeshVertex {
    float u = 0.0f;
    float v = 0.0f;
    Vector3 position;
    Vector3 normal;
};

// One triangle: three references into its mesh's vertex array, and the face normal.
struct MeshFace {
    MeshVertex* vertex0 = nullptr;
    MeshVertex* vertex1 = nullptr;
    MeshVertex* vertex2 = nullptr;
    Vector3 normal;

    // False, leaving the normal as it was, when a vertex reference is missing. A face of zero
    // area keeps its previous normal instead of a division by zero.
    bool computeNormal();
};
