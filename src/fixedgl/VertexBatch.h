#pragma once

#include <GLES3/gl3.h>

#include <vector>

#include "fixedgl/Vertex.h"

namespace fixedgl {

// What a batch holds: triangles, one-pixel lines that OpenGL ES draws itself, or the triangles
// of smoothed lines (drawn with the coverage shader).
enum class BatchKind { Triangles, Lines, CoverageTriangles };

// Immediate-mode vertices collected on the CPU and drawn in one call: the stream goes into one
// vertex buffer, re-specified at each draw, until the layer's state changes or the batch is
// full. Allocation-free after create.
class VertexBatch {
public:
    static constexpr int kCapacity = 1 << 16;

    void create();
    void destroy();

    bool empty() const { return count_ == 0; }
    BatchKind kind() const { return kind_; }
    // Whether n more vertices of this kind fit into the batch as it stands.
    bool accepts(BatchKind kind, int n) const { return count_ == 0 || (kind == kind_ && count_ + n <= kCapacity); }
    // Room for n vertices of this kind; call accepts first. commit says how many were written.
    Vertex* reserve(BatchKind kind) {
        kind_ = kind;
        return vertices_.data() + count_;
    }
    void commit(int n) { count_ += n; }
    // Uploads and draws what was collected, with the program and state in force; then empties.
    void draw();

private:
    std::vector<Vertex> vertices_;
    int count_ = 0;
    BatchKind kind_ = BatchKind::Triangles;
    GLuint buffer_ = 0;
    GLuint vertexArray_ = 0;
};

}  // namespace fixedgl
