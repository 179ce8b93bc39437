/*
 * Keeps one mesh in heap arrays it owns and derives its lighting normals in two passes.
 * calculateNormals works face by face, and calculateVertexNormals averages the stored face
 * normals, so it has to run second. Loading a mesh goes through clear, so no array, position or
 * matrix of the previous one survives.
 */
#include "scene/Object.h"

#include <cstdio>

#include "diag/Log.h"

Object::Object() { resetMatrix(); }

Object::~Object() { clear(); }

void Object::setMesh(MeshVertex* vertices, int32_t vertexCount, MeshFace* faces, int32_t faceCount) {
    // Frees the arrays held so far, so the caller must not pass those same arrays back in.
    clear();
    vertices_ = vertices;
    vertexCount_ = vertexCount;
    faces_ = faces;
    faceCount_ = faceCount;
}

bool Object::calculateNormals() {
    for (int32_t i = 0; i < faceCount_; ++i) {
        // The first face that fails ends the pass; the faces after it keep the normals they had.
        if (!faces_[i].computeNormal()) {
            char message[256] = {};
            std::snprintf(message, sizeof(message),
                          "Object::calculateNormals() Error: Face normal calculation error");
            if (gLog != nullptr) {
                gLog->writeToLog(message, "#ff0000");
            }
            return false;
        }
    }
    return true;
}

bool Object::faceTouches(const MeshFace& face, const Vector3& position) const {
    return face.vertex0->position == position || face.vertex1->position == position ||
           face.vertex2->position == position;
}

// Vertices are matched by position, not identity, so faces meeting at one point through
// separate vertex records still smooth each other.
bool Object::calculateVertexNormals() {
    // Compares each vertex with every face, so the cost grows with vertices times faces.
    for (int32_t v = 0; v < vertexCount_; ++v) {
        MeshVertex& vertex = vertices_[v];
        Vector3 sum;
        int k = 0;
        for (int32_t f = 0; f < faceCount_; ++f) {
            if (faceTouches(faces_[f], vertex.position)) {
                sum += faces_[f].normal;
                ++k;
            }
        }
        // A vertex that no face touches keeps its normal, which also avoids dividing by zero. With
        // face normals (1,0,0) and (0,1,0) the sum (1,1,0) becomes (0.5,0.5,0), then about
        // (0.707,0.707,0).
        if (k > 0) {
            sum *= 1.0f / static_cast<float>(k);
            sum.normalize();
            vertex.normal = sum;
        }
    }
    return true;
}

void Object::clear() {
    delete[] vertices_;
    delete[] faces_;
    vertices_ = nullptr;
    faces_ = nullptr;
    faceCount_ = 0;
    vertexCount_ = 0;
    position_ = Vector3();
    resetMatrix();
}

void Object::resetMatrix() {
    for (float& element : matrix_) {
        element = 0.0f;
    }
    matrix_[kMatrixSize - 1] = 1.0f;
}
