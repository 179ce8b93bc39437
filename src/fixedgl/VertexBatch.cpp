#include "fixedgl/VertexBatch.h"

#include <cstddef>

#include "fixedgl/ShaderProgram.h"

namespace fixedgl {

namespace {

constexpr int kRoomForOneCall = 8;  // one call writes at most two triangles

void attribute(GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
}

}  // namespace

void VertexBatch::create() {
    vertices_.assign(kCapacity + kRoomForOneCall, Vertex{});
    count_ = 0;
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    attribute(ShaderProgram::kPosition, 4, offsetof(Vertex, position));
    attribute(ShaderProgram::kColour, 4, offsetof(Vertex, colour));
    attribute(ShaderProgram::kTexCoord, 2, offsetof(Vertex, texCoord));
    attribute(ShaderProgram::kEdge, 4, offsetof(Vertex, edge));
}

void VertexBatch::destroy() {
    if (buffer_ != 0) {
        glDeleteBuffers(1, &buffer_);
        glDeleteVertexArrays(1, &vertexArray_);
        buffer_ = 0;
        vertexArray_ = 0;
    }
    vertices_.clear();
    vertices_.shrink_to_fit();
    count_ = 0;
}

void VertexBatch::draw() {
    if (count_ == 0) {
        return;
    }
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // A new store each time, so the driver need not wait for the previous draw to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count_ * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(kind_ == BatchKind::Lines ? GL_LINES : GL_TRIANGLES, 0, count_);
    count_ = 0;
}

}  // namespace fixedgl
