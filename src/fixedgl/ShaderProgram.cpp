#include "fixedgl/ShaderProgram.h"

#include <cstdio>

namespace fixedgl {

namespace {

constexpr const char* kVertexSource = R"(#version 300 es
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aTexCoord;
layout(location = 3) in vec4 aEdge;
out vec4 vColour;
flat out vec4 vProvokingColour;
out vec2 vTexCoord;
out vec4 vEdge;
void main() {
    gl_Position = aPosition;
    vColour = aColour;
    vProvokingColour = aColour;
    vTexCoord = aTexCoord;
    vEdge = aEdge;
}
)";

constexpr const char* kFragmentHeader = "#version 300 es\n";
constexpr const char* kCoverageDefine = "#define COVERAGE 1\n";
constexpr const char* kFragmentBody = R"(precision highp float;
uniform sampler2D uTexture;
uniform bool uTexturing;
uniform bool uFlat;
in vec4 vColour;
flat in vec4 vProvokingColour;
in vec2 vTexCoord;
in vec4 vEdge;
out vec4 fragColour;
void main() {
    vec4 colour = uFlat ? vProvokingColour : vColour;
    if (uTexturing) {
        colour *= texture(uTexture, vTexCoord);
    }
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

bool ShaderProgram::create(bool coverage, char* log, int logSize) {
    const char* const vertexParts[] = {kVertexSource};
    const char* const fragmentParts[] = {kFragmentHeader, coverage ? kCoverageDefine : "", kFragmentBody};
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertexParts, 1, log, logSize);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentParts, 3, log, logSize);
    if (vertex == 0 || fragment == 0) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        glGetProgramInfoLog(program_, logSize, nullptr, log);
        destroy();
        return false;
    }
    texturingLocation_ = glGetUniformLocation(program_, "uTexturing");
    flatLocation_ = glGetUniformLocation(program_, "uFlat");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTexture"), 0);
    texturing_ = -1;
    flat_ = -1;
    return true;
}

void ShaderProgram::destroy() {
    if (program_ != 0) {
        glDeleteProgram(program_);
        program_ = 0;
    }
}

void ShaderProgram::setTexturing(bool on) {
    if (texturing_ != static_cast<int>(on)) {
        texturing_ = on;
        glUniform1i(texturingLocation_, on ? 1 : 0);
    }
}

void ShaderProgram::setFlatShading(bool on) {
    if (flat_ != static_cast<int>(on)) {
        flat_ = on;
        glUniform1i(flatLocation_, on ? 1 : 0);
    }
}

}  // namespace fixedgl
