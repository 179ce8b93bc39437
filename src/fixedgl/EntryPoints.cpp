// The C entry points behind the shim headers: each runs the call on the current layer context,
// or keeps it in the display list being compiled.
#include <GLES3/gl3.h>

#include <cstdio>

#include "fixedgl/FixedGLApi.h"
#include "fixedgl/GluMatrices.h"
#include "fixedgl/LayerContext.h"

using fixedgl::Command;
using fixedgl::CommandOp;
using fixedgl::floatCommand;
using fixedgl::LayerContext;
using fixedgl::Matrix4;
using fixedgl::wordCommand;

namespace {

constexpr int kShaderLogSize = 1024;

// The one current layer context, as a GL context is current: made by fglAttachContext.
LayerContext* currentLayer = nullptr;

// Keeps the bit pattern, so a negative coordinate survives: -1 is stored as 0xffffffff and reads
// back as -1 through CommandWord::i.
uint32_t word(int value) { return static_cast<uint32_t>(value); }

// Whether a list being compiled keeps the call instead of running it (GL_COMPILE). The
// command is only made while a list is open: immediate mode pays one test.
template <class MakeCommand>
bool keptOnly(LayerContext* layer, MakeCommand&& makeCommand) {
    // The result of record decides whether the call ends here. When it is false the command has
    // been handed over and the caller still runs the call, as a list that is compiled and executed
    // at once needs.
    return layer->lists().recording() && layer->record(makeCommand());
}

// The current layer when the call is to run now: null without a context or when kept only.
template <class MakeCommand>
LayerContext* runNow(MakeCommand&& makeCommand) {
    LayerContext* const layer = currentLayer;
    // The null test comes first because keptOnly uses the layer. Callers must treat a null result
    // as finished, not as an error: the call may just have been recorded.
    return layer != nullptr && !keptOnly(layer, makeCommand) ? layer : nullptr;
}

// Shared by all the calls that multiply a matrix. A command has no room for sixteen floats, so the
// matrix goes into the open list and the command carries its index there. keepMatrix needs an open
// list, hence the test before it.
void multiplyCurrent(LayerContext* layer, const Matrix4& matrix) {
    if (layer->lists().recording()) {
        Command command = wordCommand(CommandOp::MultiplyMatrix, layer->lists().keepMatrix(matrix));
        if (keptOnly(layer, [&] { return command; })) {
            return;
        }
    }
    layer->multiply(matrix);
}

}  // namespace

extern "C" {

void fglAttachContext(void) {
    delete currentLayer;
    currentLayer = new LayerContext;
    // Zeroed so that the message below prints as an empty string if attach leaves no text.
    char log[kShaderLogSize] = {};
    if (!currentLayer->attach(log, sizeof(log))) {
        std::fprintf(stderr, "fixed-function layer: the shader was not accepted: %s\n", log);
        // After a failure the pointer goes back to null, and the entry points then do nothing or
        // return their failure value instead of drawing with a half-made layer.
        currentLayer->detach();
        delete currentLayer;
        currentLayer = nullptr;
    }
}

// The layer is detached before it is deleted, and the pointer is cleared, so a second call does
// nothing.
void fglDetachContext(void) {
    if (currentLayer != nullptr) {
        currentLayer->detach();
        delete currentLayer;
        currentLayer = nullptr;
    }
}

// The pattern most calls below follow: runNow gets a lambda that can describe the call as a
// command, and returns the layer only if the call must also take effect now. The command's words
// must stay in the order in which replay reads them.
void fglBegin(unsigned int mode) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::Begin, mode); })) {
        layer->begin(mode);
    }
}

void fglEnd(void) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::End); })) {
        layer->end();
    }
}

void fglVertex3f(float x, float y, float z) {
    if (LayerContext* const layer = runNow([&] { return floatCommand(CommandOp::Vertex, x, y, z); })) {
        layer->vertex(x, y, z);
    }
}

// Goes through the three-coordinate form, so a list holds one kind of vertex command, here with z
// = 0.
void fglVertex2f(float x, float y) { fglVertex3f(x, y, 0.0f); }

// The three floats are read during the call, so a list keeps their values and the caller may reuse
// the array afterwards.
void fglVertex3fv(const float* v) { fglVertex3f(v[0], v[1], v[2]); }

void fglColor4f(float red, float green, float blue, float alpha) {
    const auto command = [&] { return floatCommand(CommandOp::Colour, red, green, blue, alpha); };
    if (LayerContext* const layer = runNow(command)) {
        layer->colour(red, green, blue, alpha);
    }
}

// Three-component colours become opaque ones, as GL defines: alpha is 1.
void fglColor3f(float red, float green, float blue) { fglColor4f(red, green, blue, 1.0f); }

void fglColor3fv(const float* v) { fglColor4f(v[0], v[1], v[2], 1.0f); }

void fglTexCoord2f(float s, float t) {
    if (LayerContext* const layer = runNow([&] { return floatCommand(CommandOp::TexCoord, s, t); })) {
        layer->texCoord(s, t);
    }
}

void fglMatrixMode(unsigned int mode) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::MatrixMode, mode); })) {
        layer->matrixMode(mode);
    }
}

void fglLoadIdentity(void) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::LoadIdentity); })) {
        layer->loadIdentity();
    }
}

void fglPushMatrix(void) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::PushMatrix); })) {
        layer->pushMatrix();
    }
}

void fglPopMatrix(void) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::PopMatrix); })) {
        layer->popMatrix();
    }
}

// A list keeps the finished matrix, not the angle and axis. Rotation, translation, projection and
// view calls therefore all replay as the same MultiplyMatrix command.
void fglRotatef(float degrees, float x, float y, float z) {
    if (currentLayer != nullptr) {
        multiplyCurrent(currentLayer, Matrix4::rotation(degrees, x, y, z));
    }
}

void fglTranslatef(float x, float y, float z) {
    if (currentLayer != nullptr) {
        multiplyCurrent(currentLayer, Matrix4::translation(x, y, z));
    }
}

void fglOrtho(double left, double right, double bottom, double top, double zNear, double zFar) {
    // Equal opposite planes would make the projection divide by zero. Such a call is dropped
    // whole: the current matrix stays as it was and nothing is recorded.
    if (currentLayer != nullptr && left != right && bottom != top && zNear != zFar) {
        multiplyCurrent(currentLayer, Matrix4::ortho(left, right, bottom, top, zNear, zFar));
    }
}

void fglViewport(int x, int y, int width, int height) {
    const auto command = [&] { return wordCommand(CommandOp::Viewport, word(x), word(y), word(width), word(height)); };
    if (LayerContext* const layer = runNow(command)) {
        layer->viewport(x, y, width, height);
    }
}

void fglEnable(unsigned int capability) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::Enable, capability); })) {
        layer->setCapability(capability, true);
    }
}

void fglDisable(unsigned int capability) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::Disable, capability); })) {
        layer->setCapability(capability, false);
    }
}

void fglBlendFunc(unsigned int source, unsigned int destination) {
    const auto command = [&] { return wordCommand(CommandOp::BlendFunc, source, destination); };
    if (LayerContext* const layer = runNow(command)) {
        layer->blendFunc(source, destination);
    }
}

void fglDepthFunc(unsigned int function) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::DepthFunc, function); })) {
        layer->depthFunc(function);
    }
}

// The flag is stored as given and compared with zero when run, so any nonzero value, not just 1,
// turns depth writes on.
void fglDepthMask(unsigned char flag) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::DepthMask, flag); })) {
        layer->depthMask(flag != 0);
    }
}

void fglColorMask(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha) {
    const auto command = [&] { return wordCommand(CommandOp::ColorMask, red, green, blue, alpha); };
    if (LayerContext* const layer = runNow(command)) {
        layer->colourMask(red != 0, green != 0, blue != 0, alpha != 0);
    }
}

void fglShadeModel(unsigned int mode) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::ShadeModel, mode); })) {
        layer->shadeModel(mode);
    }
}

void fglHint(unsigned int target, unsigned int mode) {
    // Hints may be ignored in GL 1.1; the layer's lines and texturing are its nicest anyway.
    if (currentLayer != nullptr) {
        // The result is ignored because there is nothing to run in either case; the call only
        // matters to a list being compiled.
        keptOnly(currentLayer, [&] { return wordCommand(CommandOp::Hint, target, mode); });
    }
}

void fglLineWidth(float width) {
    if (LayerContext* const layer = runNow([&] { return floatCommand(CommandOp::LineWidth, width); })) {
        layer->lineWidth(width);
    }
}

void fglClear(unsigned int mask) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::Clear, mask); })) {
        layer->clear(mask);
    }
}

void fglClearColor(float red, float green, float blue, float alpha) {
    const auto command = [&] { return floatCommand(CommandOp::ClearColor, red, green, blue, alpha); };
    if (LayerContext* const layer = runNow(command)) {
        layer->clearColour(red, green, blue, alpha);
    }
}

void fglClearDepth(double depth) {
    // Clamped to 0 to 1, as GL does, before the command is made, so a list and an immediate call
    // use the same value: 1.5 becomes 1.
    const float value = static_cast<float>(depth < 0.0 ? 0.0 : depth > 1.0 ? 1.0 : depth);
    if (LayerContext* const layer = runNow([&] { return floatCommand(CommandOp::ClearDepth, value); })) {
        layer->clearDepth(value);
    }
}

void fglFlush(void) {
    if (currentLayer != nullptr) {
        // Vertices still batched in the layer have to reach GL first, or glFlush would push out
        // only what came before them. Like fglFinish, this runs at once even while a list is being
        // compiled.
        currentLayer->flushBatch();
        glFlush();
    }
}

void fglFinish(void) {
    if (currentLayer != nullptr) {
        currentLayer->flushBatch();
        glFinish();
    }
}

void fglGenTextures(int count, unsigned int* names) {
    if (currentLayer != nullptr) {
        // Names are needed by the caller straight away, so this is not recorded. Without a context
        // the names array is left untouched.
        glGenTextures(count, names);
    }
}

void fglDeleteTextures(int count, const unsigned int* names) {
    if (currentLayer != nullptr) {
        currentLayer->deleteTextures(count, names);
    }
}

void fglBindTexture(unsigned int target, unsigned int texture) {
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::BindTexture, target, texture); })) {
        layer->bindTexture(target, texture);
    }
}

void fglTexParameterf(unsigned int target, unsigned int name, float value) {
    Command command = wordCommand(CommandOp::TexParameter, target, name);
    // wordCommand fills its words as unsigned integers, so the float is written into its word
    // afterwards; passed as an argument it would be converted to a whole number.
    command.w[2].f = value;
    if (LayerContext* const layer = runNow([&] { return command; })) {
        layer->texParameter(target, name, value, false);
    }
}

void fglTexParameteri(unsigned int target, unsigned int name, int value) {
    // Word 3 is 1 here and 0 in the float form, matching the last argument of texParameter. The
    // value itself travels as a float in both, which is exact for GL's enum values: GL_LINEAR,
    // 9729, is far below 2^24.
    Command command = wordCommand(CommandOp::TexParameter, target, name, 0, 1);
    command.w[2].f = static_cast<float>(value);
    if (LayerContext* const layer = runNow([&] { return command; })) {
        layer->texParameter(target, name, static_cast<float>(value), true);
    }
}

void fglTexImage2D(unsigned int target, int level, int internalFormat, int width, int height, int border,
                   unsigned int format, unsigned int type, const void* pixels) {
    LayerContext* const layer = currentLayer;
    if (layer == nullptr || border != 0) {
        return;  // the program gives no borders; ES has none
    }
    if (layer->lists().recording()) {
        // The pixels are copied while the list is open, because the caller may free or change them
        // before the list is replayed. The returned value takes the eighth and last word of the
        // command, so there is no room for another argument; border needs none, being 0 here.
        const uint32_t kept = layer->recordBytes(pixels, width, height, format);
        const Command command = wordCommand(CommandOp::TexImage2D, target, word(level), word(internalFormat),
                                            word(width), word(height), format, type, kept);
        if (keptOnly(layer, [&] { return command; })) {
            return;
        }
    }
    // Reached with no list open, or when the list is also executed; the upload then reads the
    // caller's own pixels, not the copy.
    layer->texImage2D(target, level, internalFormat, width, height, format, type, pixels);
}

void fglCopyTexImage2D(unsigned int target, int level, unsigned int internalFormat, int x, int y, int width,
                       int height, int border) {
    LayerContext* const layer = currentLayer;
    if (layer == nullptr || border != 0 || target != GL_TEXTURE_2D) {
        return;
    }
    // The target is not stored, since only GL_TEXTURE_2D gets past the test above. Replay has to
    // supply it.
    const auto command = [&] {
        return wordCommand(CommandOp::CopyTexImage2D, word(level), internalFormat, word(x), word(y), word(width),
                           word(height));
    };
    if (!keptOnly(layer, command)) {
        layer->copyTexImage2D(target, level, internalFormat, x, y, width, height);
    }
}

void fglPixelStorei(unsigned int name, int value) {
    // Takes effect at once and is not recorded, so it also applies in the middle of compiling a
    // list.
    if (currentLayer != nullptr) {
        currentLayer->pixelStore(name, value);
    }
}

void fglReadPixels(int x, int y, int width, int height, unsigned int format, unsigned int type, void* pixels) {
    if (currentLayer != nullptr) {
        currentLayer->readPixels(x, y, width, height, format, type, pixels);
    }
}

// Returns 0 without a context, the same value generate gives for a range it cannot serve, so
// callers need one test.
unsigned int fglGenLists(int range) { return currentLayer != nullptr ? currentLayer->lists().generate(range) : 0; }

void fglDeleteLists(unsigned int list, int range) {
    if (currentLayer != nullptr) {
        currentLayer->lists().remove(list, range);
    }
}

// Opening and closing a list bypass runNow. If fglEndList were recorded like a drawing call, a
// list that is only compiled could not be closed.
void fglNewList(unsigned int list, unsigned int mode) {
    if (currentLayer != nullptr) {
        currentLayer->newList(list, mode);
    }
}

void fglEndList(void) {
    if (currentLayer != nullptr) {
        currentLayer->endList();
    }
}

void fglCallList(unsigned int list) {
    // A call inside another list stores just the name, so replay uses whatever that name holds by
    // then, not its contents at the time of recording.
    if (LayerContext* const layer = runNow([&] { return wordCommand(CommandOp::CallList, list); })) {
        layer->callList(list);
    }
}

const unsigned char* fglGetString(unsigned int name) {
    return currentLayer != nullptr ? currentLayer->string(name) : nullptr;
}

void fgluPerspective(double fovy, double aspect, double zNear, double zFar) {
    if (currentLayer != nullptr) {
        // Multiplies whichever matrix is current, so the caller selects the projection matrix and
        // resets it first.
        multiplyCurrent(currentLayer, fixedgl::perspectiveMatrix(fovy, aspect, zNear, zFar));
    }
}

void fgluLookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
                double upY, double upZ) {
    if (currentLayer != nullptr) {
        const fixedgl::LookAt view =
            fixedgl::lookAtMatrices(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
        // The order matters: in GL the matrix multiplied last acts on the vertices first, so the
        // eye moves to the origin before the view turns. In a list this takes two commands.
        multiplyCurrent(currentLayer, view.rotation);
        multiplyCurrent(currentLayer, view.translation);
    }
}

int fgluBuild2DMipmaps(unsigned int target, int components, int width, int height, unsigned int format,
                       unsigned int type, const void* pixels) {
    // GLU reports success as 0, so the 1 returned without a context tells the caller that no
    // texture was built.
    return currentLayer != nullptr
               ? currentLayer->build2DMipmaps(target, components, width, height, format, type, pixels)
               : 1;
}

}  // extern "C"
