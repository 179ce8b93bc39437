/*
 * Builds a program for one variant by putting the variant's defines between the version line and
 * shader bodies shared by all variants, so that the choice is made at compile time. create()
 * compiles both stages, links them and sets up the sampler; the driver's message goes to the
 * caller's log on failure.
 */
#include "fixedgl/ShaderProgram.h"

#include <cstdio>

namespace fixedgl {

namespace {

// GLSL ES wants the version directive first. The pieces are joined as they stand, so each
// directive needs its own line end.
constexpr const char* kVersion = "#version 300 es\n";
constexpr const char* kCoverageDefine = "#define COVERAGE 1\n";
constexpr const char* kTexturingDefine = "#define TEXTURING 1\n";
constexpr const char* kFlatDefine = "#define FLAT 1\n";

// The locations must agree with ShaderProgram::Attribute. Positions pass straight through, as they
// arrive already transformed.
constexpr const char* kVertexBody = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aEdge;
#ifdef FLAT
flat out vec4 vColour;
#else
out vec4 vColour;
#endif
#ifdef TEXTURING
out vec2 vTexCoord;
#endif
#ifdef COVERAGE
out vec4 vEdge;
#endif
void main() {
    gl_Position = aPosition;
    // GL 1.1 clamps the colour to [0, 1] per vertex, before it is interpolated.
    vColour = clamp(aColour, 0.0, 1.0);
#ifdef TEXTURING
    vTexCoord = aTexCoord;
#endif
#ifdef COVERAGE
    vEdge = aEdge;
#endif
}
)";

// Fragment shaders have no default float precision, hence the first statement. Coverage is the
// product of the terms across and along: 0.5 in both gives 0.25. The discard also keeps uncovered
// pixels from writing depth.
constexpr const char* kFragmentBody = R"(precision highp float;
uniform sampler2D uTexture;
#ifdef FLAT
flat in vec4 vColour;
#else
in vec4 vColour;
#endif
#ifdef TEXTURING
in vec2 vTexCoord;
#endif
#ifdef COVERAGE
in vec4 vEdge;
#endif
out vec4 fragColour;
void main() {
    vec4 colour = vColour;
#ifdef TEXTURING
    colour *= texture(uTexture, vTexCoord);
#endif
#ifdef COVERAGE
    float coverage = clamp(vEdge.y - abs(vEdge.x), 0.0, 1.0) * clamp(vEdge.w - abs(vEdge.z), 0.0, 1.0);
    if (coverage <= 0.0) {
        discard;
    }
    colour.a *= coverage;
#endif
    fragColour = colour;
}
)";

// Returns 0 on failure, after copying the log, which must be read before the shader is deleted.
GLuint compile(GLenum kind, const char* const* parts, int count, char* log, int logSize) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, count, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glGetShaderInfoLog(shader, logSize, nullptr, log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

bool ShaderProgram::create(const Variant& variant, char* log, int logSize) {
    const char* const defines[] = {variant.coverage ? kCoverageDefine : "",
                                   variant.texturing ? kTexturingDefine : "",
                                   variant.flat ? kFlatDefine : ""};
    const char* const vertexParts[] = {kVersion, defines[0], defines[1], defines[2], kVertexBody};
    // Both stages get the same defines, so the outputs of one match the inputs of the other.
    const char* const fragmentParts[] = {kVersion, defines[0], defines[1], defines[2], kFragmentBody};
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexParts, 5, log, logSize);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentParts, 5, log, logSize);
    if (vertex == 0 || fragment == 0) {
        // Either name may be 0 here, which glDeleteShader ignores.
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion and go when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glGetProgramInfoLog(program_, logSize, nullptr, log);
        destroy();
        return false;
    }
    if (variant.texturing) {
        // glUniform1i acts on the program in use, so this one is made current, and it stays
        // current afterwards.
        glUseProgram(program_);
        glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    }
    return true;
}

void ShaderProgram::destroy() {
    if (program_ != 0) {
        glDeleteProgram(program_);
        // Zeroing the name makes a second call do nothing.
        program_ = 0;
    }
}

}  // namespace fixedgl
