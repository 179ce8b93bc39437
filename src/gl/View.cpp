/*
 * Sets the start-up GL state and switches between a perspective and a flat overlay projection
 * through the matrix stacks. Capability switches take effect only after init, because the
 * constructor sets GLState's count to 0. Each method that changes matrices leaves the modelview
 * matrix selected.
 */
#include "gl/View.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstring>

#include "gl/GLState.h"

namespace {

constexpr double kFieldOfViewDegrees = 45.0;
constexpr double kNearPlane = 0.5;
constexpr double kFarPlane = 14000.0;
constexpr double kOverlayLeft = 640.0;
constexpr double kOverlayRight = 0.0;
constexpr double kOverlayBottom = 480.0;
constexpr double kOverlayTop = 0.0;
constexpr const char* kRequiredExtension = "GL_EXT_texture_cube_map";

}  // namespace

View::View()
    : width_(kDefaultWidth),
      height_(kDefaultHeight) {
    GLState::setStateCount(0);
}

bool View::init(int width, int height) {
    setPerspective(width, height);
    // Must come before the enable and disable calls below: with the count still 0 they would be
    // ignored.
    GLState::setStateCount(GLState::CAPABILITY_COUNT);
    glShadeModel(GL_SMOOTH);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    GLState::enable(GLState::DEPTH_TESTING);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    GLState::disable(GLState::NORMALIZATION);
    GLState::disable(GLState::TEXGEN_S);
    GLState::disable(GLState::TEXGEN_T);
    GLState::enable(GLState::TEXTURES);
    return true;
}

void View::setPerspective(int width, int height) {
    width_ = width;
    // A height of 0 is stored as 1, so the aspect ratio below never divides by zero.
    height_ = height == 0 ? 1 : height;
    glViewport(0, 0, width_, height_);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfViewDegrees, static_cast<double>(width_) / static_cast<double>(height_),
                   kNearPlane, kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void View::beginOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Left exceeds right, which mirrors x: 640 maps to clip -1 and 0 to +1.
    glOrtho(kOverlayLeft, kOverlayRight, kOverlayBottom, kOverlayTop, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

// Pops the projection and modelview matrices that beginOverlay pushed, so the two calls must pair
// up.
void View::endOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

bool checkGLExtensions() {
    return extensionListAccepted(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
}

bool extensionListAccepted(const char* extensions) {
    return extensions == nullptr || std::strstr(extensions, kRequiredExtension) != nullptr;
}
