/*
 * Turns fixed-function calls into batched OpenGL ES draws. Between begin and end, each vertex is
 * transformed on the CPU and stored with the current colour and texture coordinates, and
 * flushBatch later draws the collected vertices with a shader program chosen for them. The layer
 * remembers GL state in state_, so a setter can skip a call that changes nothing. A change that
 * would affect vertices still waiting flushes them first, so they are drawn under the state they
 * were given in. attach must run in a current context before drawing, and detach before that
 * context goes.
 */
#include "fixedgl/LayerContext.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "fixedgl/GLValues.h"
#include "fixedgl/MipmapBuilder.h"

namespace fixedgl {

namespace {

constexpr unsigned kLightCount = 8;  // GL_LIGHT0 to GL_LIGHT7
constexpr int kThreeComponents = 3;
constexpr int kFourComponents = 4;

// Gives a capability that is only remembered, not passed to ES, its own bit in keptFlags: the
// lights take bits 0 to 7, so GL_LIGHT3 gives 8, and the others bits 8 to 16. An unknown
// capability gives 0.
unsigned keptFlagBit(unsigned capability) {
    if (capability >= GL_LIGHT0 && capability < GL_LIGHT0 + kLightCount) {
        return 1u << (capability - GL_LIGHT0);
    }
    switch (capability) {
        case GL_LIGHTING: return 1u << 8;
        case GL_FOG: return 1u << 9;
        case GL_NORMALIZE: return 1u << 10;
        case GL_TEXTURE_GEN_S: return 1u << 11;
        case GL_TEXTURE_GEN_T: return 1u << 12;
        case GL_TEXTURE_GEN_R: return 1u << 13;
        case GL_TEXTURE_GEN_Q: return 1u << 14;
        case GL_TEXTURE_CUBE_MAP: return 1u << 15;
        case GL_POINT_SMOOTH: return 1u << 16;
        default: return 0;
    }
}

// Counts every format except GL_RGB as four components, so callers must pass only RGB or RGBA.
int componentsOf(GLenum format) { return format == GL_RGB ? kThreeComponents : kFourComponents; }

// GL 1.1 takes a component count (3, 4) or a format as the internal format; ES takes the format.
GLenum esInternalFormat(int internalFormat) {
    return internalFormat == kThreeComponents || internalFormat == GL_RGB ? GL_RGB : GL_RGBA;
}

// Rounds a row up to the alignment GL steps by: three RGB pixels are 9 bytes, and with alignment 4
// that becomes (9 + 3) / 4 * 4 = 12. The alignment must not be zero.
size_t rowBytes(int width, GLenum format, int alignment) {
    const size_t tight = static_cast<size_t>(width) * componentsOf(format);
    return (tight + alignment - 1) / alignment * alignment;
}

}  // namespace

// Starts from a fresh object because state remembered from an earlier context would make the
// setters skip calls that the new one still needs. Returns false at the first program that cannot
// be created, before the batch is made.
bool LayerContext::attach(char* log, int logSize) {
    *this = LayerContext{};
    // Creates all eight combinations up front, so a flush only has to pick one.
    for (int coverage = 0; coverage < 2; ++coverage) {
        for (int texturing = 0; texturing < 2; ++texturing) {
            for (int flat = 0; flat < 2; ++flat) {
                const ShaderProgram::Variant variant{coverage == 1, texturing == 1, flat == 1};
                if (!programs_[coverage][texturing][flat].create(variant, log, logSize)) {
                    return false;
                }
            }
        }
    }
    inUse_ = nullptr;
    batch_.create();
    // The starting viewport is read from GL because lines are expanded against viewport_ even if
    // the program never sets one.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    viewport_ = {viewport[0], viewport[1], viewport[2], viewport[3]};
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    framebufferHasAlpha_ = alphaBits > 0;
    glActiveTexture(GL_TEXTURE0);
    // The text is built once into renderer_, cut to its size if need be, so string() can hand out
    // a pointer without asking GL.
    const GLubyte* const esRenderer = glGetString(GL_RENDERER);
    std::snprintf(renderer_, sizeof(renderer_), "Kovaro fixed-function layer over %s",
                  esRenderer != nullptr ? reinterpret_cast<const char*>(esRenderer) : "OpenGL ES");
    return true;
}

void LayerContext::detach() {
    batch_.destroy();
    for (auto& byTexturing : programs_) {
        for (auto& byShading : byTexturing) {
            for (ShaderProgram& program : byShading) {
                program.destroy();
            }
        }
    }
    inUse_ = nullptr;
}

// ---- Immediate mode ----

void LayerContext::begin(unsigned mode) {
    // A begin inside another begin, or with an unknown mode, is ignored and leaves the running
    // primitive alone.
    if (inBegin_ || !isPrimitiveMode(mode)) {
        return;
    }
    // The product is worked out at most once per begin, and only after a matrix change. The
    // modelview stands on the right, so it is applied to a vertex first.
    if (transformDirty_) {
        transform_ = projection_.top() * modelview_.top();
        transformDirty_ = false;
    }
    assembler_.begin(static_cast<PrimitiveMode>(mode));
    // Holds the corner count for the two modes that addIndexedCorner handles, and 0 for the rest.
    indexedCorners_ = mode == static_cast<unsigned>(PrimitiveMode::Quads)       ? kQuadCorners
                      : mode == static_cast<unsigned>(PrimitiveMode::Triangles) ? kTriangleCorners
                                                                                : 0;
    cornersGiven_ = 0;
    inBegin_ = true;
}

// Ends the primitive without drawing the batch, so that several begin/end pairs can share one
// draw. An end without a begin does nothing.
void LayerContext::end() {
    if (!inBegin_) {
        return;
    }
    Vertex closing[PrimitiveAssembler::kMaxOutput];
    if (assembler_.finish(closing) == 2) {
        emitSegment(closing);
    }
    // An unfinished quad or triangle draws nothing: its vertices stay in the batch unindexed.
    inBegin_ = false;
}

void LayerContext::fillVertex(Vertex& v, float x, float y, float z) const {
    // The position is stored already transformed, so matrix changes made later cannot move it.
    transform_.transformPoint(x, y, z, v.position);
    std::memcpy(v.colour, colour_, sizeof(colour_));
    v.texCoord[0] = texCoord_[0];
    v.texCoord[1] = texCoord_[1];
    // The same edge values go into each vertex made here, so they stay constant across a whole
    // triangle.
    v.edge[0] = 0.0f;
    v.edge[1] = kFullCoverageExtent;
    v.edge[2] = 0.0f;
    v.edge[3] = kFullCoverageExtent;
}

// Lines (and strips and fans, which the program does not draw) through the primitive assembler.
void LayerContext::assembleVertex(float x, float y, float z) {
    Vertex v;
    fillVertex(v, x, y, z);
    Vertex out[PrimitiveAssembler::kMaxOutput];
    // add returns how many vertices are ready to draw, 0 while the primitive still lacks some.
    const int count = assembler_.add(v, out);
    if (count == 0) {
        return;
    }
    if (isLineMode(assembler_.mode())) {
        emitSegment(out);
    } else {
        emitTriangles(out, count, BatchKind::Triangles);
    }
}

// Triangles and quads, nearly all the program draws, go straight into the batch and are
// indexed once complete: a quad into the triangles of kQuadSplit, as the assembler splits it.
void LayerContext::addIndexedCorner(float x, float y, float z) {
    // Room for the whole primitive is checked at its first corner, so no flush falls between its
    // corners and its indices stay within one batch. firstCorner_ is read after the possible
    // flush, which changes where the next vertex lands.
    if (cornersGiven_ == 0) {
        const int indices =
            indexedCorners_ == kQuadCorners ? static_cast<int>(std::size(kQuadSplit)) : kTriangleCorners;
        if (!batch_.accepts(BatchKind::Triangles, indexedCorners_, indices)) {
            flushBatch();
        }
        firstCorner_ = batch_.vertexCount();
    }
    fillVertex(batch_.nextVertex(BatchKind::Triangles), x, y, z);
    if (++cornersGiven_ < indexedCorners_) {
        return;
    }
    // Counting starts again, since one begin may hold many quads or triangles. With firstCorner_
    // 8, a triangle gets the indices 8, 9 and 10.
    cornersGiven_ = 0;
    const int a = firstCorner_;
    if (indexedCorners_ == kQuadCorners) {
        for (const int corner : kQuadSplit) {
            batch_.addIndex(a + corner);
        }
    } else {
        batch_.addIndex(a);
        batch_.addIndex(a + 1);
        batch_.addIndex(a + 2);
    }
}

void LayerContext::colour(float red, float green, float blue, float alpha) {
    colour_[0] = red;
    colour_[1] = green;
    colour_[2] = blue;
    colour_[3] = alpha;
}

void LayerContext::texCoord(float s, float t) {
    texCoord_[0] = s;
    texCoord_[1] = t;
}

// Adds vertices that share nothing, one index each: three vertices after 12 others get the indices
// 12, 13 and 14. Thin lines come through here too, with a count of 2.
void LayerContext::emitTriangles(const Vertex* vertices, int count, BatchKind kind) {
    if (!batch_.accepts(kind, count, count)) {
        flushBatch();
    }
    const int first = batch_.vertexCount();
    for (int i = 0; i < count; ++i) {
        batch_.addVertex(kind, vertices[i]);
        batch_.addIndex(first + i);
    }
}

// ES draws one-pixel aliased lines as GL 1.1 does; anything wider or smoothed becomes a quad.
void LayerContext::emitSegment(const Vertex* ends) {
    if (!state_.lineSmooth && state_.lineWidth <= 1.0f) {
        emitTriangles(ends, 2, BatchKind::Lines);
        return;
    }
    Vertex quad[LineExpander::kCorners];
    // Width, smoothing, flat shading and viewport are worked into the corners here, so later
    // changes to width or smoothing leave this line as it is. A result of 0 means there is nothing
    // to draw.
    if (LineExpander::expand(ends[0], ends[1], viewport_, state_.lineWidth, state_.lineSmooth,
                             state_.flatShading, quad) == 0) {
        return;
    }
    // Indexed as quads are: four vertices, not six.
    const BatchKind kind = state_.lineSmooth ? BatchKind::CoverageTriangles : BatchKind::Triangles;
    if (!batch_.accepts(kind, LineExpander::kCorners, LineExpander::kQuadIndices)) {
        flushBatch();
    }
    const int first = batch_.vertexCount();
    for (const Vertex& corner : quad) {
        batch_.addVertex(kind, corner);
    }
    for (const int corner : LineExpander::kQuadTriangles) {
        batch_.addIndex(first + corner);
    }
}

// Draws the waiting vertices under the GL state in force now, which is why setters call this
// before they change anything. inUse_ saves selecting the same program again.
void LayerContext::flushBatch() {
    if (batch_.empty()) {
        return;
    }
    ShaderProgram& program = programFor(batch_.kind());
    if (inUse_ != &program) {
        program.use();
        inUse_ = &program;
    }
    batch_.draw();
}

// ---- Matrices ----

void LayerContext::matrixMode(unsigned mode) {
    // Any other mode is ignored and the current stack stays selected.
    if (mode == GL_MODELVIEW) {
        matrixMode_ = kModelviewStack;
    } else if (mode == GL_PROJECTION) {
        matrixMode_ = kProjectionStack;
    }
}

// Like the other matrix calls, needs no flush: waiting vertices were transformed when they were
// added.
void LayerContext::loadIdentity() {
    currentStack().load(Matrix4::identity());
    matricesChanged();
}

// Does not mark the matrices as changed, because a push leaves the value of the top matrix as it
// was.
void LayerContext::pushMatrix() { currentStack().push(); }

void LayerContext::popMatrix() {
    currentStack().pop();
    matricesChanged();
}

void LayerContext::multiply(const Matrix4& matrix) {
    currentStack().multiply(matrix);
    matricesChanged();
}

void LayerContext::viewport(int x, int y, int width, int height) {
    if (width < 0 || height < 0) {
        return;
    }
    // Waiting vertices hold positions from before the viewport mapping, so they must be drawn
    // before glViewport changes where they land.
    if (viewport_.x == x && viewport_.y == y && viewport_.width == width && viewport_.height == height) {
        return;
    }
    flushBatch();
    viewport_ = {x, y, width, height};
    glViewport(x, y, width, height);
}

// ---- State ----

void LayerContext::setEsCapability(GLenum capability, bool& current, bool on) {
    // current refers to the field in state_ that mirrors this capability. The flush has to come
    // before the switch, or the waiting vertices would be drawn with the new setting.
    if (current == on) {
        return;
    }
    flushBatch();
    current = on;
    if (on) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
}

void LayerContext::setCapability(unsigned capability, bool on) {
    switch (capability) {
        case GL_BLEND: setEsCapability(GL_BLEND, state_.blend, on); return;
        case GL_DEPTH_TEST: setEsCapability(GL_DEPTH_TEST, state_.depthTest, on); return;
        case GL_CULL_FACE: setEsCapability(GL_CULL_FACE, state_.cullFace, on); return;
        case GL_RASTERIZER_DISCARD:
            setEsCapability(GL_RASTERIZER_DISCARD, state_.rasterizerDiscard, on);
            return;
        // ES has no switch for texturing, so only the remembered flag changes. The flush keeps
        // waiting vertices on the setting they were given under.
        case GL_TEXTURE_2D:
            if (state_.texturing != on) {
                flushBatch();
                state_.texturing = on;
            }
            return;
        case GL_LINE_SMOOTH: state_.lineSmooth = on; return;  // read as each line is expanded
        default: break;
    }
    // A bit of 0 leaves the flags as they are in both directions. GL_FOG, for example, sets or
    // clears bit 9 and has no effect on drawing here.
    const unsigned bit = keptFlagBit(capability);
    state_.keptFlags = on ? state_.keptFlags | bit : state_.keptFlags & ~bit;
}

void LayerContext::blendFunc(GLenum source, GLenum destination) {
    if (state_.blendSource == source && state_.blendDestination == destination) {
        return;
    }
    flushBatch();
    state_.blendSource = source;
    state_.blendDestination = destination;
    glBlendFunc(source, destination);
}

void LayerContext::depthFunc(GLenum function) {
    if (state_.depthFunction == function) {
        return;
    }
    flushBatch();
    state_.depthFunction = function;
    glDepthFunc(function);
}

void LayerContext::depthMask(bool on) {
    if (state_.depthMask == on) {
        return;
    }
    flushBatch();
    state_.depthMask = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

// The four flags are compared and replaced as a set, so a change to one of them is enough to
// flush.
void LayerContext::colourMask(bool red, bool green, bool blue, bool alpha) {
    const bool wanted[4] = {red, green, blue, alpha};
    if (std::memcmp(wanted, state_.colourMask, sizeof(wanted)) == 0) {
        return;
    }
    flushBatch();
    std::memcpy(state_.colourMask, wanted, sizeof(wanted));
    glColorMask(red, green, blue, alpha);
}

// Modes other than GL_FLAT and GL_SMOOTH are ignored. There is no GL call to make, as ES leaves
// shading to the shader program.
void LayerContext::shadeModel(unsigned mode) {
    const bool flat = mode == GL_FLAT;
    if ((mode == GL_FLAT || mode == GL_SMOOTH) && state_.flatShading != flat) {
        flushBatch();
        state_.flatShading = flat;
    }
}

void LayerContext::lineWidth(float width) {
    // Zero, negative and NaN widths fail this test and keep the previous width.
    if (width > 0.0f) {
        state_.lineWidth = width;  // read as each line is expanded
    }
}

// Flushes so that earlier drawing reaches the framebuffer before it is cleared, not after. Other
// bits are masked off because ES refuses the whole call when it meets one it does not know, such
// as the accumulation buffer's.
void LayerContext::clear(GLbitfield mask) {
    flushBatch();
    glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
}

// Needs no flush, since the clear colour has no effect on drawing. The comparison is by bytes, so
// 0.0 and -0.0 count as different, which costs only an extra call.
void LayerContext::clearColour(float red, float green, float blue, float alpha) {
    const float wanted[4] = {red, green, blue, alpha};
    if (std::memcmp(wanted, state_.clearColour, sizeof(wanted)) != 0) {
        std::memcpy(state_.clearColour, wanted, sizeof(wanted));
        glClearColor(red, green, blue, alpha);
    }
}

void LayerContext::clearDepth(float depth) {
    if (state_.clearDepth != depth) {
        state_.clearDepth = depth;
        glClearDepthf(depth);
    }
}

// ---- Textures and pixels ----

void LayerContext::bindTexture(GLenum target, GLuint texture) {
    // Waiting vertices sample whichever texture is bound when they are drawn, so they go out
    // before the binding changes.
    if (target != GL_TEXTURE_2D || state_.boundTexture == texture) {
        return;
    }
    flushBatch();
    state_.boundTexture = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Enum values arrive as floats and convert back exactly, as they are far below 2^24: GL_LINEAR is
// 9729. The flush comes first because filtering also applies to waiting vertices that use the
// texture.
void LayerContext::texParameter(GLenum target, GLenum name, float value, bool integer) {
    flushBatch();
    if (integer) {
        glTexParameteri(target, name, static_cast<GLint>(value));
    } else {
        glTexParameterf(target, name, value);
    }
}

void LayerContext::texImage2D(GLenum target, int level, int internalFormat, int width, int height,
                              GLenum format, GLenum type, const void* pixels) {
    // Waiting vertices may still use the image that is about to be replaced.
    flushBatch();
    const GLenum esFormat = esInternalFormat(internalFormat);
    if (esFormat == GL_RGB && format == GL_RGBA && pixels != nullptr) {
        // ES wants the data in the texture's own format: drop the alpha that GL 1.1 would drop.
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * kThreeComponents);
        const uint8_t* const source = static_cast<const uint8_t*>(pixels);
        const size_t stride = rowBytes(width, GL_RGBA, state_.unpackAlignment);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // In an image 3 pixels wide with alignment 4, pixel x = 2, y = 1 is read from byte
                // 1 * 12 + 8 = 20 and written to byte (3 + 2) * 3 = 15.
                std::memcpy(&rgb[(static_cast<size_t>(y) * width + x) * 3], source + y * stride + x * 4, 3);
            }
        }
        // The packed rows have no padding: with alignment 4, GL would step 12 bytes over a 9-byte
        // row. The caller's alignment is put back afterwards, so that GL and state_ agree again.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(target, level, GL_RGB, width, height, 0, GL_RGB, type, rgb.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, state_.unpackAlignment);
        return;
    }
    // RGB data into an RGBA texture: ES keeps it RGB, whose alpha reads 1 as GL 1.1 fills it.
    glTexImage2D(target, level, format == GL_RGB ? GL_RGB : esFormat, width, height, 0, format, type, pixels);
}

void LayerContext::copyTexImage2D(GLenum target, int level, unsigned internalFormat, int x, int y, int width,
                                  int height) {
    // The copy reads the framebuffer, so waiting vertices must be drawn into it first.
    flushBatch();
    GLenum esFormat = esInternalFormat(static_cast<int>(internalFormat));
    // ES raises an error when a copy asks for a component that the framebuffer lacks.
    if (esFormat == GL_RGBA && !framebufferHasAlpha_) {
        esFormat = GL_RGB;  // a framebuffer without alpha copies as alpha 1 in GL 1.1
    }
    glCopyTexImage2D(target, level, esFormat, x, y, width, height, 0);
}

// Keeps its own copy of the unpack alignment, from which texImage2D and pixelBytes work out row
// lengths.
void LayerContext::pixelStore(GLenum name, int value) {
    if (name == GL_UNPACK_ALIGNMENT) {
        state_.unpackAlignment = value;
    }
    glPixelStorei(name, value);
}

void LayerContext::readPixels(int x, int y, int width, int height, GLenum format, GLenum type, void* pixels) {
    // Without this, drawing that is still waiting would be absent from the pixels read.
    flushBatch();
    glReadPixels(x, y, width, height, format, type, pixels);
}

int LayerContext::build2DMipmaps(GLenum target, int components, int width, int height, GLenum format,
                                 GLenum type, const void* pixels) {
    // Refuses unsupported input before any GL call, so the texture stays as it was.
    if (width < 1 || height < 1 || type != GL_UNSIGNED_BYTE || (format != GL_RGB && format != GL_RGBA)) {
        return 1;  // GLU's error codes are not read by the program
    }
    const int pixelComponents = componentsOf(format);
    // The builder reads tight rows; GL 1.1's default alignment of 4 leaves RGBA rows tight.
    const std::vector<MipLevel> levels =
        MipmapBuilder::build(width, height, pixelComponents, static_cast<const uint8_t*>(pixels));
    const int savedAlignment = state_.unpackAlignment;
    // Goes through pixelStore, not straight to GL, because texImage2D reads the remembered
    // alignment to step through the tight rows of each level.
    pixelStore(GL_UNPACK_ALIGNMENT, 1);
    for (size_t level = 0; level < levels.size(); ++level) {
        const MipLevel& mip = levels[level];
        // The requested components go along as the internal format, so RGBA pixels for a
        // three-component texture lose their alpha at each level.
        texImage2D(target, static_cast<int>(level), components, mip.width, mip.height, format, type,
                   mip.pixels.data());
    }
    pixelStore(GL_UNPACK_ALIGNMENT, savedAlignment);
    return 0;
}

void LayerContext::deleteTextures(int count, const GLuint* names) {
    flushBatch();
    for (int i = 0; i < count; ++i) {
        // GL may hand out a deleted name again. If it were still remembered as bound, bindTexture
        // would skip binding the new texture of that name.
        if (names[i] == state_.boundTexture) {
            state_.boundTexture = 0;  // GL falls back to the default texture
        }
    }
    glDeleteTextures(count, names);
}

// The strings live in static storage or in this object, so the pointers stay valid after the call.
// Unknown names give null.
const unsigned char* LayerContext::string(unsigned name) const {
    static constexpr char kVendor[] = "Kovaro";
    static constexpr char kVersion[] = "1.1 Kovaro fixed-function layer";
    // The program's start-up check asks for this extension; nothing the program draws uses it.
    static constexpr char kExtensions[] = "GL_EXT_texture_cube_map";
    switch (name) {
        case GL_VENDOR: return reinterpret_cast<const unsigned char*>(kVendor);
        case GL_RENDERER: return reinterpret_cast<const unsigned char*>(renderer_);
        case GL_VERSION: return reinterpret_cast<const unsigned char*>(kVersion);
        case GL_EXTENSIONS: return reinterpret_cast<const unsigned char*>(kExtensions);
        default: return nullptr;
    }
}

// Gives the size of client pixel data under the current unpack alignment, with padding counted on
// the last row too: 3 by 2 RGB pixels at alignment 4 take 12 * 2 = 24 bytes.
size_t LayerContext::pixelBytes(int width, int height, GLenum format) const {
    return rowBytes(width, format, state_.unpackAlignment) * height;
}

}  // namespace fixedgl
