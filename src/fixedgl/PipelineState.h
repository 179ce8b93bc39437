#pragma once

#include <GLES3/gl3.h>

namespace fixedgl {

// The GL 1.1 state the layer keeps beside OpenGL ES: what ES has itself (blending, depth test
// and function, face culling, the masks, clear values, bound texture, viewport) is passed on
// only when it changes; what ES lacks (texturing on/off, the shade model, line smoothing and
// width, hints, and the capabilities the program only ever switches off: lighting, fog,
// normalisation, texture-coordinate generation, cube maps, point smoothing) is kept here.
//
// The last group is kept as flags and not drawn: the program never turns them on.
struct PipelineState {
    bool texturing = false;
    bool flatShading = false;
    bool lineSmooth = false;
    float lineWidth = 1.0f;
    GLuint boundTexture = 0;

    bool blend = false;
    bool depthTest = false;
    bool cullFace = false;
    bool rasterizerDiscard = false;
    GLenum blendSource = GL_ONE;
    GLenum blendDestination = GL_ZERO;
    GLenum depthFunction = GL_LESS;
    bool depthMask = true;
    bool colourMask[4] = {true, true, true, true};
    float clearColour[4] = {0, 0, 0, 0};
    float clearDepth = 1.0f;
    int unpackAlignment = 4;

    unsigned keptFlags = 0;  // one bit per capability ES lacks

    // Texturing draws only with a texture bound: GL 1.1's default texture 0 is never given an
    // image by the program, and an incomplete texture means texturing is off.
    bool samplesTexture() const { return texturing && boundTexture != 0; }
};

}  // namespace fixedgl
