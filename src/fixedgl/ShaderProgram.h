#pragma once

#include <GLES3/gl3.h>

namespace fixedgl {

// The layer's one shader, GL 1.1's fixed-function pipeline for what the program uses: the
// vertices arrive transformed, the colour is the vertex colour (or the provoking vertex's under
// flat shading), modulated by the bound texture when texturing is on. The coverage variant
// also scales alpha by a smoothed line's coverage and drops pixels it does not cover.
class ShaderProgram {
public:
    enum Attribute : GLuint { kPosition = 0, kColour, kTexCoord, kEdge };

    // false (and the reason in log) when the driver rejects the source.
    bool create(bool coverage, char* log, int logSize);
    void destroy();

    void use() const { glUseProgram(program_); }
    // Set only when they change: uniform calls are not free, least of all in a browser.
    void setTexturing(bool on);
    void setFlatShading(bool on);

private:
    GLuint program_ = 0;
    GLint texturingLocation_ = -1;
    GLint flatLocation_ = -1;
    int texturing_ = -1;  // -1: not set yet
    int flat_ = -1;
};

}  // namespace fixedgl
