/*
 * Derives a triangle's unit normal from its two edges out of vertex0, so the vertex order decides
 * which way it points: (0,0,0), (1,0,0), (0,1,0) gives +z.
 */
#include "math/Mesh.h"

bool MeshFace::computeNormal() {
    if (vertex0 == nullptr || vertex1 == nullptr || vertex2 == nullptr) {
        return false;
    }
    const Vector3 e1 = vertex1->position - vertex0->position;
    const Vector3 e2 = vertex2->position - vertex0->position;
    // The textbook cross product, unlike Vector3::cross.
    const Vector3 n(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
    const float len = n.length();
    if (len == 0.0f) {
        return true;
    }
    normal = n * (1.0f / len);
    return true;
}
