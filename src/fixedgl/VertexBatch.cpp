#include "fixedgl/VertexBatch.h"

#include <cstddef>

#include "fixedgl/ShaderProgram.h"

namespace fixedgl {

namespace {

void attribute(GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
}

}  // namespace

void VertexBatch::create() {
    vertices_.assign(kVertexCapacity, Vertex{});
    indices_.assign(kIndexCapacity, 0);
    vertexCount_ = 0;
    indexCount_ = 0;
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);  // kept by the vertex array
    attribute(ShaderProgram::kPosition, 4, offsetof(Vertex, position));
    attribute(ShaderProgram::kColour, 4, offsetof(Vertex, colour));
    attribute(ShaderProgram::kTexCoord, 2, offsetof(Vertex, texCoord));
    attribute(ShaderProgram::kEdge, 4, offsetof(Vertex, edge));
}

void VertexBatch::destroy() {
    if (vertexArray_ != 0) {
        glDeleteVertexArrays(1, &vertexArray_);
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
        vertexArray_ = 0;
        vertexBuffer_ = 0;
        indexBuffer_ = 0;
    }
    vertices_.clear();
    vertices_.shrink_to_fit();
    indices_.clear();
    indices_.shrink_to_fit();
    vertexCount_ = 0;
    indexCount_ = 0;
}

void VertexBatch::draw() {
    if (indexCount_ > 0) {
        // The vertex array and buffers stay bound from create: nothing else in the program binds any.
        // New stores each time, so the driver need not wait for the previous draw to finish:
        // measured on llvmpipe, glBufferSubData into stores that earlier draws of the frame used
        // (a ring, or fixed buffers) cost far more than a new store.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount_ * sizeof(Vertex)),
                     vertices_.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount_ * sizeof(uint16_t)),
                     indices_.data(), GL_STREAM_DRAW);
        // With the index range given, the driver need not read the indices back to find it.
        glDrawRangeElements(kind_ == BatchKind::Lines ? GL_LINES : GL_TRIANGLES, 0,
                            static_cast<GLuint>(vertexCount_ - 1), indexCount_, GL_UNSIGNED_SHORT, nullptr);
    }
    vertexCount_ = 0;
    indexCount_ = 0;
}

}  // namespace fixedgl
