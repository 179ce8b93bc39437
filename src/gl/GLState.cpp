/*
 * Filters state changes through one process-wide cache: a capability or blend function goes to
 * OpenGL only when it differs from the value last recorded. enable and disable share setCached,
 * which also ignores indices at or above the state count, so setStateCount must come first. Code
 * that switches this state directly in GL leaves the cache out of step.
 */
#include "gl/GLState.h"

namespace {

// Defined here because the OpenGL 1.1 names in GL/gl.h do not include it.
constexpr GLenum kTextureCubeMap = 0x8513;
constexpr GLenum kNoCapability = 0;  // the depth mask is switched with glDepthMask

struct CapabilityEntry {
    const char* name;
    GLenum capability;
};

// Indexed by GLState::Capability, so the entries must keep the enum's order; the array size does
// not reveal two swapped rows.
constexpr CapabilityEntry kCapabilities[GLState::CAPABILITY_COUNT] = {
    {"Blending", GL_BLEND},
    {"Textures", GL_TEXTURE_2D},
    {"Depth testing", GL_DEPTH_TEST},
    {"Lighting", GL_LIGHTING},
    {"Light0", GL_LIGHT0},
    {"Light1", GL_LIGHT1},
    {"Light2", GL_LIGHT2},
    {"Light3", GL_LIGHT3},
    {"Light4", GL_LIGHT4},
    {"Light5", GL_LIGHT5},
    {"Light6", GL_LIGHT6},
    {"Light7", GL_LIGHT7},
    {"Normalization", GL_NORMALIZE},
    {"Depth Mask", kNoCapability},
    {"Face culling", GL_CULL_FACE},
    {"Cube mapping", kTextureCubeMap},
    {"Texture coordinate (S) generation", GL_TEXTURE_GEN_S},
    {"Texture coordinate (T) generation", GL_TEXTURE_GEN_T},
    {"Texture coordinate (R) generation", GL_TEXTURE_GEN_R},
    {"Fog", GL_FOG},
    {"Antialised lines", GL_LINE_SMOOTH},
    {"Antialised points", GL_POINT_SMOOTH},
};

struct StateCache {
    bool enabled[GLState::CAPABILITY_COUNT] = {};
    int count = 0;
    GLenum blendSource = 0;
    GLenum blendDestination = 0;
};

// Built on first call, so it is ready even for static initialisers in other source files.
StateCache& cache() {
    static StateCache instance;
    return instance;
}

bool isUsable(int index) { return index >= 0 && index < cache().count; }

void applyToGL(int index, bool on) {
    if (index == GLState::DEPTH_MASK) {
        glDepthMask(on ? GL_TRUE : GL_FALSE);
    } else if (on) {
        glEnable(kCapabilities[index].capability);
    } else {
        glDisable(kCapabilities[index].capability);
    }
}

// Enabling BLENDING twice in a row calls glEnable once.
void setCached(int index, bool on) {
    if (!isUsable(index) || cache().enabled[index] == on) {
        return;
    }
    cache().enabled[index] = on;
    applyToGL(index, on);
}

}  // namespace

void GLState::enable(int index) { setCached(index, true); }

void GLState::disable(int index) { setCached(index, false); }

// Unlike the switches, this does not depend on the state count.
void GLState::setBlendFunc(GLenum source, GLenum destination) {
    StateCache& state = cache();
    if (state.blendSource == source && state.blendDestination == destination) {
        return;
    }
    state.blendSource = source;
    state.blendDestination = destination;
    glBlendFunc(source, destination);
}

bool GLState::isEnabled(int index) {
    return index >= 0 && index < CAPABILITY_COUNT && cache().enabled[index];
}

const char* GLState::displayName(int index) {
    return index >= 0 && index < CAPABILITY_COUNT ? kCapabilities[index].name : nullptr;
}

GLenum GLState::blendSource() { return cache().blendSource; }

GLenum GLState::blendDestination() { return cache().blendDestination; }

// A count of 3 lets through BLENDING, TEXTURES and DEPTH_TESTING. It must not exceed
// CAPABILITY_COUNT, as isUsable guards the arrays with it.
void GLState::setStateCount(int count) { cache().count = count; }

int GLState::stateCount() { return cache().count; }

// Leaves GL itself untouched and puts the count back to 0, so switches are ignored until
// setStateCount is called again.
void GLState::reset() { cache() = StateCache{}; }
