#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>

#include "fixedgl/LineExpander.h"
#include "fixedgl/MatrixStack.h"
#include "fixedgl/PipelineState.h"
#include "fixedgl/PrimitiveAssembler.h"
#include "fixedgl/ShaderProgram.h"
#include "fixedgl/VertexBatch.h"

namespace fixedgl {

// OpenGL 1.1 and GLU, as far as the program uses them, over OpenGL ES 3.0: the state of one
// GL context and the operations behind the entry points. Vertices are transformed on the CPU
// and collected into one batch, drawn when state that the batch depends on changes.
class LayerContext {
public:
    // Makes the shader programs and buffers in the current ES context; false with a reason.
    bool attach(char* log, int logSize);
    void detach();

    // Immediate mode.
    void begin(unsigned mode);
    void end();
    // Inline, as every immediate-mode vertex comes through here.
    void vertex(float x, float y, float z) {
        if (!inBegin_) {
            return;
        }
        if (indexedCorners_ != 0) {
            addIndexedCorner(x, y, z);
        } else {
            assembleVertex(x, y, z);
        }
    }
    void colour(float red, float green, float blue, float alpha);
    void texCoord(float s, float t);

    // Matrices.
    void matrixMode(unsigned mode);
    void loadIdentity();
    void pushMatrix();
    void popMatrix();
    void multiply(const Matrix4& matrix);
    void viewport(int x, int y, int width, int height);

    // State.
    void setCapability(unsigned capability, bool on);
    void blendFunc(GLenum source, GLenum destination);
    void depthFunc(GLenum function);
    void depthMask(bool on);
    void colourMask(bool red, bool green, bool blue, bool alpha);
    void shadeModel(unsigned mode);
    void lineWidth(float width);
    void clear(GLbitfield mask);
    void clearColour(float red, float green, float blue, float alpha);
    void clearDepth(float depth);

    // Textures and pixels.
    void bindTexture(GLenum target, GLuint texture);
    void texParameter(GLenum target, GLenum name, float value, bool integer);
    void texImage2D(GLenum target, int level, int internalFormat, int width, int height, GLenum format,
                    GLenum type, const void* pixels);
    void copyTexImage2D(GLenum target, int level, unsigned internalFormat, int x, int y, int width,
                        int height);
    void pixelStore(GLenum name, int value);
    void readPixels(int x, int y, int width, int height, GLenum format, GLenum type, void* pixels);
    int build2DMipmaps(GLenum target, int components, int width, int height, GLenum format, GLenum type,
                       const void* pixels);

    // Draws what is batched, before anything outside the layer looks at the frame.
    void flushBatch();
    void deleteTextures(int count, const GLuint* names);

    // The size of a texture image's pixels as the caller lays them out, for a display list to keep.
    size_t pixelBytes(int width, int height, GLenum format) const;

    const unsigned char* string(unsigned name) const;

private:
    MatrixStack& currentStack() { return matrixMode_ == kProjectionStack ? projection_ : modelview_; }
    void matricesChanged() { transformDirty_ = true; }
    void emitTriangles(const Vertex* vertices, int count, BatchKind kind);
    void fillVertex(Vertex& vertex, float x, float y, float z) const;
    void addIndexedCorner(float x, float y, float z);
    void assembleVertex(float x, float y, float z);
    void emitSegment(const Vertex* ends);
    ShaderProgram& programFor(BatchKind kind) {
        return programs_[kind == BatchKind::CoverageTriangles][state_.samplesTexture()][state_.flatShading];
    }
    void setEsCapability(GLenum capability, bool& current, bool on);

    enum StackChoice { kModelviewStack, kProjectionStack };

    MatrixStack modelview_;
    MatrixStack projection_;
    StackChoice matrixMode_ = kModelviewStack;
    Matrix4 transform_ = Matrix4::identity();  // projection * modelview
    bool transformDirty_ = false;

    static constexpr int kTriangleCorners = 3;

    bool inBegin_ = false;
    PrimitiveAssembler assembler_;
    int indexedCorners_ = 0;  // 3 or 4 while drawing triangles or quads, else 0
    int cornersGiven_ = 0;
    int firstCorner_ = 0;
    float colour_[4] = {1, 1, 1, 1};
    float texCoord_[2] = {0, 0};
    Viewport viewport_{0, 0, 0, 0};

    PipelineState state_;
    bool framebufferHasAlpha_ = false;
    ShaderProgram programs_[2][2][2];  // by coverage, texturing, flat shading
    const ShaderProgram* inUse_ = nullptr;
    VertexBatch batch_;

    char renderer_[256] = {};
};

}  // namespace fixedgl
