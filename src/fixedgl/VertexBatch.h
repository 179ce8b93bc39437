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

// Immediate-mode vertices collected on the CPU and drawn in one call. The vertex and index
// buffers are rings made once at their full size: each batch is appended behind the previous
// one with glBufferSubData and drawn from there, and the rings start over when full. So no
// draw makes the driver allocate (re-specifying a buffer at each draw cost more than the
// drawing in vertex-heavy frames), and nothing needs mapping, which WebGL 2 lacks. Indexed,
// so a quad costs four vertices, not six; the indices count from the ring's start.
// Allocation-free after create.
class VertexBatch {
public:
    // 16-bit indices, short of 0xFFFF: WebGL 2 always treats that index as a primitive restart.
    static constexpr int kVertexCapacity = (1 << 16) - 1;
    static constexpr int kIndexCapacity = (kVertexCapacity + 1) * 3 / 2;
    // The most vertices or indices that one primitive adds at once (two triangles).
    static constexpr int kLargestAddition = 6;

    void create();
    void destroy();

    bool empty() const { return indexCount_ == firstIndex_ && vertexCount_ == firstVertex_; }
    BatchKind kind() const { return kind_; }
    // The index of the next vertex.
    int vertexCount() const { return vertexCount_; }
    // Whether this many more vertices and indices of this kind fit into the batch as it stands;
    // after draw() at most kLargestAddition of each always fit.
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
    void addIndex(int vertex) { indices_[static_cast<size_t>(indexCount_++)] = static_cast<uint16_t>(vertex); }
    // Uploads and draws what was collected, with the program and state in force; the next batch
    // follows it in the rings.
    void draw();

private:
    void startOverWhenFull();

    std::vector<Vertex> vertices_;  // the rings' contents, as uploaded
    std::vector<uint16_t> indices_;
    int firstVertex_ = 0;  // where the batch being collected starts
    int firstIndex_ = 0;
    int vertexCount_ = 0;  // where it ends
    int indexCount_ = 0;
    BatchKind kind_ = BatchKind::Triangles;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLuint vertexArray_ = 0;
};

}  // namespace fixedgl
