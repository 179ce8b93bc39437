#pragma once

#include <cstdint>

#include "math/Mesh.h"
#include "math/Vector3.h"

// A mesh: vertices and faces it owns, with face and smooth vertex normals.
class Object {
public:
    static constexpr int kMatrixSize = 16;

    Object();
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Takes ownership of arrays made with new[]; faces must point into the vertices.
    void setMesh(MeshVertex* vertices, int32_t vertexCount, MeshFace* faces, int32_t faceCount);

    bool calculateNormals();
    bool calculateVertexNormals();
    void clear();

    int32_t getFaceCount() const { return faceCount_; }
    int32_t getVertexCount() const { return vertexCount_; }
    const MeshVertex* getVertices() const { return vertices_; }
    const MeshFace* getFaces() const { return faces_; }
    const float* getMatrix() const { return matrix_; }

private:
    void resetMatrix();
    bool faceTouches(const MeshFace& face, const Vector3& position) const;

    int32_t faceCount_ = 0;
    int32_t vertexCount_ = 0;
    Vector3 position_;
    MeshVertex* vertices_ = nullptr;
    MeshFace* faces_ = nullptr;
    float matrix_[kMatrixSize] = {};
};
