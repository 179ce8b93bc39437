// The C entry points behind the shim headers. Each makes its call's command (fixedgl/Commands.h)
// and hands it to perform(), which keeps it in the display list being compiled or runs it on
// the current layer context at once, or both; the few calls that no list keeps run directly.
#include <GLES3/gl3.h>

#include <cstdio>

#include "fixedgl/Commands.h"
#include "fixedgl/DisplayListRecorder.h"
#include "fixedgl/FixedGLApi.h"
#include "fixedgl/GLValues.h"
#include "fixedgl/GluMatrices.h"
#include "fixedgl/LayerContext.h"

using fixedgl::CommandSource;
using fixedgl::DisplayListRecorder;
using fixedgl::LayerContext;
using fixedgl::Matrix4;
namespace command = fixedgl::command;

namespace {

constexpr int kShaderLogSize = 1024;

// What one GL context has: the layer's state and its display lists.
struct Layer {
    LayerContext context;
    DisplayListRecorder lists;

    // Carries no list, so commands that look up a matrix or pixels by index must not run with it;
    // their entry points call the layer directly instead.
    CommandSource atOnce() const { return {lists, nullptr, 0}; }
};

// The one current layer, as a GL context is current: made by fglAttachContext.
Layer* currentLayer = nullptr;

// Keeps the call in the list being compiled, and runs it unless the list only keeps it
// (GL_COMPILE); nothing without a context.
template <class Call> void perform(const Call& call) {
    // keptOnly() is false both when no list is open and when the open list also executes, so one
    // test covers immediate mode and GL_COMPILE_AND_EXECUTE.
    Layer* const layer = currentLayer;
    if (layer != nullptr && !layer->lists.keptOnly(call)) {
        call.run(layer->context, layer->atOnce());
    }
}

// A list keeps its own copy of the matrix; at once, the matrix is used as it is.
void multiplyCurrent(Layer& layer, const Matrix4& matrix) {
    // keepMatrix() writes into the open list and so may only be called while there is one. It runs
    // before the command is made, since the command carries the index it returns.
    if (layer.lists.recording()) {
        if (layer.lists.keptOnly(command::MultiplyMatrix{layer.lists.keepMatrix(matrix)})) {
            return;
        }
    }
    layer.context.multiply(matrix);
}

}  // namespace

extern "C" {

void fglAttachContext(void) {
    delete currentLayer;
    currentLayer = new Layer;
    char log[kShaderLogSize] = {};
    // On failure the reason goes to stderr and currentLayer ends up null, which turns the later
    // entry points into calls that do nothing.
    if (!currentLayer->context.attach(log, sizeof(log))) {
        std::fprintf(stderr, "fixed-function layer: the shader was not accepted: %s\n", log);
        currentLayer->context.detach();
        delete currentLayer;
        currentLayer = nullptr;
    }
}

// The context is detached before it is deleted. A second call finds no layer and does nothing.
void fglDetachContext(void) {
    if (currentLayer != nullptr) {
        currentLayer->context.detach();
        delete currentLayer;
        currentLayer = nullptr;
    }
}

// Every call is a command of its own: a triangle without colours makes five, namely begin, three
// vertices and end.
void fglBegin(unsigned int mode) { perform(command::Begin{mode}); }

void fglEnd(void) { perform(command::End{}); }

void fglVertex3f(float x, float y, float z) { perform(command::Vertex{x, y, z}); }

// The shorter vertex and colour forms forward to the full ones, so a list knows just one kind of
// vertex and one of colour; z defaults to 0 and alpha to 1.
void fglVertex2f(float x, float y) { fglVertex3f(x, y, 0.0f); }

void fglVertex3fv(const float* v) { fglVertex3f(v[0], v[1], v[2]); }

void fglColor4f(float red, float green, float blue, float alpha) {
    perform(command::Colour{red, green, blue, alpha});
}

void fglColor3f(float red, float green, float blue) { fglColor4f(red, green, blue, 1.0f); }

void fglColor3fv(const float* v) { fglColor4f(v[0], v[1], v[2], 1.0f); }

void fglTexCoord2f(float s, float t) { perform(command::TexCoord{s, t}); }

void fglMatrixMode(unsigned int mode) { perform(command::MatrixMode{mode}); }

void fglLoadIdentity(void) { perform(command::LoadIdentity{}); }

void fglPushMatrix(void) { perform(command::PushMatrix{}); }

void fglPopMatrix(void) { perform(command::PopMatrix{}); }

// The matrix is computed here even while recording, so a list replays the finished matrix and not
// the angle and axis. Translation, projection and view calls work the same way.
void fglRotatef(float degrees, float x, float y, float z) {
    if (currentLayer != nullptr) {
        multiplyCurrent(*currentLayer, Matrix4::rotation(degrees, x, y, z));
    }
}

void fglTranslatef(float x, float y, float z) {
    if (currentLayer != nullptr) {
        multiplyCurrent(*currentLayer, Matrix4::translation(x, y, z));
    }
}

void fglOrtho(double left, double right, double bottom, double top, double zNear, double zFar) {
    // Equal opposite planes would make the projection divide by zero, so such a call is dropped
    // and the current matrix stays as it was.
    if (currentLayer != nullptr && left != right && bottom != top && zNear != zFar) {
        multiplyCurrent(*currentLayer, Matrix4::ortho(left, right, bottom, top, zNear, zFar));
    }
}

void fglViewport(int x, int y, int width, int height) { perform(command::Viewport{x, y, width, height}); }

void fglEnable(unsigned int capability) { perform(command::Enable{capability}); }

void fglDisable(unsigned int capability) { perform(command::Disable{capability}); }

void fglBlendFunc(unsigned int source, unsigned int destination) {
    perform(command::BlendFunc{source, destination});
}

void fglDepthFunc(unsigned int function) { perform(command::DepthFunc{function}); }

// Any nonzero byte counts as true, here and in the colour mask.
void fglDepthMask(unsigned char flag) { perform(command::DepthMask{flag != 0}); }

void fglColorMask(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha) {
    perform(command::ColorMask{red != 0, green != 0, blue != 0, alpha != 0});
}

void fglShadeModel(unsigned int mode) { perform(command::ShadeModel{mode}); }

void fglHint(unsigned int target, unsigned int mode) { perform(command::Hint{target, mode}); }

void fglLineWidth(float width) { perform(command::LineWidth{width}); }

void fglClear(unsigned int mask) { perform(command::Clear{mask}); }

void fglClearColor(float red, float green, float blue, float alpha) {
    perform(command::ClearColor{red, green, blue, alpha});
}

void fglClearDepth(double depth) {
    // Limited to 0..1 before it is recorded: 1.5 is kept as 1 and -0.2 as 0.
    perform(command::ClearDepth{static_cast<float>(depth < 0.0 ? 0.0 : depth > 1.0 ? 1.0 : depth)});
}

// The layer's batch is flushed first, so that what it passes to GL is covered by the glFlush()
// after it. This happens at once even while a list is being compiled; fglFinish() keeps the same
// order.
void fglFlush(void) {
    if (currentLayer != nullptr) {
        currentLayer->context.flushBatch();
        glFlush();
    }
}

void fglFinish(void) {
    if (currentLayer != nullptr) {
        currentLayer->context.flushBatch();
        glFinish();
    }
}

// Names come straight from ES, while deletion goes through the layer context. Without a context
// the caller's array is left untouched.
void fglGenTextures(int count, unsigned int* names) {
    if (currentLayer != nullptr) {
        glGenTextures(count, names);
    }
}

void fglDeleteTextures(int count, const unsigned int* names) {
    if (currentLayer != nullptr) {
        currentLayer->context.deleteTextures(count, names);
    }
}

void fglBindTexture(unsigned int target, unsigned int texture) {
    perform(command::BindTexture{target, texture});
}

void fglTexParameterf(unsigned int target, unsigned int name, float value) {
    perform(command::TexParameter{target, name, value, false});
}

// Carried as a float, which holds whole numbers exactly up to 16777216, far above values such as
// GL_LINEAR (9729). The flag remembers that the caller used the integer form.
void fglTexParameteri(unsigned int target, unsigned int name, int value) {
    perform(command::TexParameter{target, name, static_cast<float>(value), true});
}

// A list keeps its own copy of the pixels; at once, the caller's pixels are used as they are.
void fglTexImage2D(unsigned int target, int level, int internalFormat, int width, int height, int border,
                   unsigned int format, unsigned int type, const void* pixels) {
    Layer* const layer = currentLayer;
    if (layer == nullptr || border != 0) {
        return;  // the program gives no borders; ES has none
    }
    // Copying the pixels now lets the caller free or reuse its buffer before the list is played.
    if (layer->lists.recording()) {
        const size_t size = layer->context.pixelBytes(width, height, format);
        // Null pixels are valid and reserve a texture without contents. They need a marker of
        // their own because 0 is a real offset, that of the first image a list keeps.
        const uint32_t kept =
            pixels == nullptr ? command::TexImage2D::kNoPixels : layer->lists.keepBytes(pixels, size);
        const command::TexImage2D call{target, level, internalFormat, width, height, format, type, kept};
        if (layer->lists.keptOnly(call)) {
            return;
        }
    }
    // Reached when no list is open, or when the open list executes as well as records.
    layer->context.texImage2D(target, level, internalFormat, width, height, format, type, pixels);
}

void fglCopyTexImage2D(unsigned int target, int level, unsigned int internalFormat, int x, int y, int width,
                       int height, int border) {
    // Tested before perform(), so a call with a border or another target reaches neither the list
    // nor the layer.
    if (border == 0 && target == GL_TEXTURE_2D) {
        perform(command::CopyTexImage2D{target, level, internalFormat, x, y, width, height});
    }
}

// Takes effect at once even while a list is open, so it is not repeated when that list is played.
void fglPixelStorei(unsigned int name, int value) {
    if (currentLayer != nullptr) {
        currentLayer->context.pixelStore(name, value);
    }
}

// Writes into the caller's memory, which may be gone by the time a list is played, so it is never
// recorded.
void fglReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type,
                   void* pixels) {
    if (currentLayer != nullptr) {
        currentLayer->context.readPixels(x, y, width, height, format, type, pixels);
    }
}

unsigned int fglGenLists(int range) {
    // 0 is never a valid list name, so it can stand for failure, with or without a context.
    return currentLayer != nullptr ? currentLayer->lists.generate(range) : 0;
}

void fglDeleteLists(unsigned int list, int range) {
    if (currentLayer != nullptr) {
        currentLayer->lists.remove(list, range);
    }
}

void fglNewList(unsigned int list, unsigned int mode) {
    // Any other mode is ignored. The result of open() is dropped too: a call made while a list is
    // open leaves that first list recording.
    if (currentLayer != nullptr && (mode == GL_COMPILE || mode == GL_COMPILE_AND_EXECUTE)) {
        currentLayer->lists.open(list, mode == GL_COMPILE_AND_EXECUTE);
    }
}

void fglEndList(void) {
    if (currentLayer != nullptr) {
        // Without an open list this only resets values that are already reset.
        currentLayer->lists.close();
    }
}

// A recorded call keeps just the name. The inner list is looked up on replay, so redefining it
// later changes what the outer list draws.
void fglCallList(unsigned int list) { perform(command::CallList{list}); }

const unsigned char* fglGetString(unsigned int name) {
    return currentLayer != nullptr ? currentLayer->context.string(name) : nullptr;
}

void fgluPerspective(double fovy, double aspect, double zNear, double zFar) {
    if (currentLayer != nullptr) {
        multiplyCurrent(*currentLayer, fixedgl::perspectiveMatrix(fovy, aspect, zNear, zFar));
    }
}

void fgluLookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ,
                double upX, double upY, double upZ) {
    if (currentLayer != nullptr) {
        const fixedgl::LookAt view =
            fixedgl::lookAtMatrices(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
        // Rotation goes first because each new matrix is applied to a vertex before the earlier
        // ones: points are moved relative to the eye, then turned. While recording, this adds two
        // commands to the list.
        multiplyCurrent(*currentLayer, view.rotation);
        multiplyCurrent(*currentLayer, view.translation);
    }
}

int fgluBuild2DMipmaps(unsigned int target, int components, int width, int height, unsigned int format,
                       unsigned int type, const void* pixels) {
    // Goes straight to the layer, so a list being compiled keeps nothing of it. Without a context
    // it returns 1, as GLU reports success with 0.
    return currentLayer != nullptr
               ? currentLayer->context.build2DMipmaps(target, components, width, height, format, type, pixels)
               : 1;
}

}  // extern "C"
