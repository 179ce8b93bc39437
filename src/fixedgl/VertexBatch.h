#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixedgl/Vertex.h"

namespace fixedgl {

// What a batch holds: triangles, one-pixel lines that OpenGL ES draws itself, or the triangles
// of smoothed lines (drawn with the coverage shader).
enum class BatchKind { Triangles, Lines, CoverageTriangles };

// Immediate-mode vertices collected on the CPU and drawn in one call: the vertices and the
// indices that make them into triangles or lines go into one vertex buffer and one index
// buffer, re-specified at each draw, until the layer's state changes or the batch is full.
// Indexed, so a quad costs four vertices, not six. Allocation-free after create.
class VertexBatch {
public:
    // 16-bit indices, short of 0xFFFF: WebGL 2 always treats that index as a primitive restart.
    static constexpr int kVertexCapacity = (1 << 16) - 1;
    static constexpr int kIndexCapacity = (kVertexCapacity + 1) * 3 / 2;

    void create();
    void destroy();

    bool empty() const { return indexCount_ == 0 && vertexCount_ == 0; }
    BatchKind kind() const { return kind_; }
    int vertexCount() const { return vertexCount_; }
    // Whether this many more vertices and indices of this kind fit into the batch as it stands.
    bool accepts(BatchKind kind, int vertices, int indices) const {
        return (empty() || kind == kind_) && vertexCount_ + vertices <= kVertexCapacity &&
               indexCount_ + indices <= kIndexCapacity;
    }
    // Call accepts first.
    void addVertex(BatchKind kind, const Vertex& vertex) { nextVertex(kind) = vertex; }
    // The next vertex's place, for the caller to fill.
    Vertex& nextVertex(BatchKind kind) {
        kind_ = kind;
        return vertices_[static_cast<size_t>(vertexCount_++)];
    }
    void addIndex(int vertex) {
        indices_[static_cast<size_t>(indexCount_++)] = static_cast<uint16_t>(vertex);
    }
    // Uploads and draws what was collected, with the program and state in force; then empties.
    void draw();

private:
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    int vertexCount_ = 0;
    int indexCount_ = 0;
    BatchKind kind_ = BatchKind::Triangles;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint vertexArray_ = 0;
};

}  // namespace fixedgl
