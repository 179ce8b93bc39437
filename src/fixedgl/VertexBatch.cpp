#include "fixedgl/VertexBatch.h"

#include <cstddef>

#include "fixedgl/ShaderProgram.h"

namespace fixedgl {

namespace {

void attribute(GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
}

}  // namespace

void VertexBatch::create() {
    vertices_.assign(kVertexCapacity, Vertex{});
    indices_.assign(kIndexCapacity, 0);
    firstVertex_ = 0;
    firstIndex_ = 0;
    vertexCount_ = 0;
    indexCount_ = 0;
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), nullptr,
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);  // kept by the vertex array
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)), nullptr,
                 GL_STREAM_DRAW);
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
    firstVertex_ = 0;
    firstIndex_ = 0;
    vertexCount_ = 0;
    indexCount_ = 0;
}

void VertexBatch::draw() {
    const int indices = indexCount_ - firstIndex_;
    if (indices > 0) {
        glBindVertexArray(vertexArray_);
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(firstVertex_ * sizeof(Vertex)),
                        static_cast<GLsizeiptr>((vertexCount_ - firstVertex_) * sizeof(Vertex)),
                        &vertices_[static_cast<size_t>(firstVertex_)]);
        const GLintptr indexOffset = static_cast<GLintptr>(firstIndex_ * sizeof(uint16_t));
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, indexOffset, static_cast<GLsizeiptr>(indices * sizeof(uint16_t)),
                        &indices_[static_cast<size_t>(firstIndex_)]);
        glDrawRangeElements(kind_ == BatchKind::Lines ? GL_LINES : GL_TRIANGLES, static_cast<GLuint>(firstVertex_),
                            static_cast<GLuint>(vertexCount_ - 1), indices, GL_UNSIGNED_SHORT,
                            reinterpret_cast<const void*>(indexOffset));
    }
    firstVertex_ = vertexCount_;
    firstIndex_ = indexCount_;
    startOverWhenFull();
}

// Once the next primitive might not fit, the rings start over: what they held is drawn already.
void VertexBatch::startOverWhenFull() {
    if (vertexCount_ + kLargestAddition > kVertexCapacity || indexCount_ + kLargestAddition > kIndexCapacity) {
        firstVertex_ = 0;
        firstIndex_ = 0;
        vertexCount_ = 0;
        indexCount_ = 0;
    }
}

}  // namespace fixedgl
