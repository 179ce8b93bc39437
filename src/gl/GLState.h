#pragma once

#include <GL/gl.h>

// Cache of the on/off capabilities and the blend function, so that effects can switch state
// freely and only real changes reach OpenGL. The cache is never read back from GL.
class GLState {
public:
    enum Capability {
        BLENDING = 0,
        TEXTURES,
        DEPTH_TESTING,
        LIGHTING,
        LIGHT0,
        LIGHT1,
        LIGHT2,
        LIGHT3,
        LIGHT4,
        LIGHT5,
        LIGHT6,
        LIGHT7,
        NORMALIZATION,
        DEPTH_MASK,
        FACE_CULLING,
        CUBE_MAPPING,
        TEXGEN_S,
        TEXGEN_T,
        TEXGEN_R,
        FOG,
        LINE_SMOOTH,
        POINT_SMOOTH,
        CAPABILITY_COUNT
    };

    static void enable(int index);
    static void disable(int index);
    static void setBlendFunc(GLenum source, GLenum destination);

    static bool isEnabled(int index);
    static const char* displayName(int index);
    static GLenum blendSource();
    static GLenum blendDestination();

    // Until the view is set up the count is 0 and every switch is ignored.
    static void setStateCount(int count);
    static int stateCount();
    // Forgets every cached value, as at process start; for tests and the capture tool.
    static void reset();
};
