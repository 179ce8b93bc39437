#pragma once

#include <GLES3/gl3.h>

namespace fixedgl {

// The layer's shader, GL 1.1's fixed-function pipeline for what the program uses: the vertices
// arrive transformed, the colour is the vertex colour (or the provoking vertex's under flat
// shading), modulated by the bound texture when texturing is on. The coverage variant also
// scales alpha by a smoothed line's coverage and drops pixels it does not cover. Each
// combination is a program of its own, as a fixed-function driver specialises its shaders: a
// software rasteriser pays for every branch in every pixel.
class ShaderProgram {
public:
    enum Attribute : GLuint { kPosition = 0, kColour, kTexCoord, kEdge };

    struct Variant {
        bool coverage;
        bool texturing;
        bool flat;
    };

    // false (and the reason in log) when the driver rejects the source.
    bool create(const Variant& variant, char* log, int logSize);
    void destroy();

    void use() const { glUseProgram(program_); }

private:
    GLuint program_ = 0;
};

}  // namespace fixedgl
