#include "gl/GLWindow.h"

#include <GL/gl.h>

#include <cstdio>

#include "gl/View.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kMessageSize = 256;

// Windows-1252 texts: 0xF6 is o-umlaut, 0xE4 a-umlaut.
constexpr const char* kRegisterFailed =
    "GLWindow::createWindow(): %s luokan rekister\xF6inti ep\xE4onnistui!\n";
constexpr const char* kWindowFailed = "GLWindow::createWindow(): ei voinut luoda ikkunaa!\n";
constexpr const char* kDeviceContextFailed = "GLWindow::createWindow(): ei voinut luoda device contexia!\n";
constexpr const char* kChoosePixelFormatFailed = "GLWindow::createWindow(): haettua resoluutiota ei tueta!\n";
constexpr const char* kSetPixelFormatFailed = "GLWindow::createWindow(): ei voinut asettaa haettua resoa!\n";
constexpr const char* kContextFailed = "GLWindow::createWindow(): ei voinut luoda GL-device contexia!\n";
constexpr const char* kMakeCurrentFailed =
    "GLWindow::createWindow(): ei voinut aktivoida rendreing contexia\n";
constexpr const char* kUnregisterFailed = "GLWindow::kill(): ei voinut vapauttaa luokkaa %s\n";
// Without it the viewer would see the program end with no word: a driver that offers only
// OpenGL 1.1 (Windows' own renderer on a basic display adapter, over Remote Desktop, in
// many virtual machines) is the usual cause.
constexpr const char* kDriverLacksExtension =
    "This computer's OpenGL driver (%s) lacks GL_EXT_texture_cube_map, which the demo needs.\n"
    "Install the graphics card maker's driver.\n";

const char* messageFor(platform::WindowStep failed) {
    switch (failed) {
        case platform::WindowStep::WindowCreation: return kWindowFailed;
        case platform::WindowStep::DeviceContext: return kDeviceContextFailed;
        case platform::WindowStep::PixelFormatChoice: return kChoosePixelFormatFailed;
        case platform::WindowStep::PixelFormatSetting: return kSetPixelFormatFailed;
        case platform::WindowStep::ContextCreation: return kContextFailed;
        case platform::WindowStep::ContextActivation: return kMakeCurrentFailed;
        case platform::WindowStep::ClassRegistration:
        case platform::WindowStep::None: break;
    }
    return nullptr;
}

void showError(const char* text) {
    platform::showMessageBox("Error", text, platform::MessageBoxIcon::Warning);
}

}  // namespace

GLWindow::GLWindow()
    : bits_(kDefaultBits),
      depthBits_(kDefaultDepthBits),
      stencilBits_(kDefaultStencilBits),
      width_(View::kDefaultWidth),
      height_(View::kDefaultHeight),
      fullscreen_(false),
      title_("GLWindow"),
      className_("GLWindow") {}

GLWindow::~GLWindow() { kill(); }

bool GLWindow::createWindow(int width, int height, int bits, bool fullscreen) {
    bits_ = bits;
    width_ = width;
    height_ = height;
    fullscreen_ = fullscreen;

    const platform::WindowRequest request{
        className_, title_, width_, height_, {bits_, depthBits_, stencilBits_}, fullscreen_};
    const platform::WindowStep failed = window_.create(request);
    // A mode the display cannot take is no error; the flag tells the frame loop to keep the title.
    fullscreen_ = window_.isFullscreen();
    if (failed == platform::WindowStep::ClassRegistration) {
        // Nothing was made yet, so there is nothing to kill.
        showClassError(kRegisterFailed);
        return false;
    }
    if (failed != platform::WindowStep::None) {
        return failAndKill(messageFor(failed));
    }
    if (!checkGLExtensions()) {
        return failForDriver();
    }
    window_.show();
    return true;
}

bool GLWindow::failAndKill(const char* message) {
    kill();
    showError(message);
    return false;
}

bool GLWindow::failForDriver() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    char message[kMessageSize] = {};
    std::snprintf(message, sizeof(message), kDriverLacksExtension, renderer != nullptr ? renderer : "?");
    return failAndKill(message);
}

void GLWindow::showClassError(const char* format) const {
    char message[kMessageSize] = {};
    std::snprintf(message, sizeof(message), format, className_);
    showError(message);
}

bool GLWindow::kill() {
    if (!window_.close()) {
        // The display mode and the cursor stay as they are.
        showClassError(kUnregisterFailed);
        return false;
    }
    platform::Window::restoreDesktop();
    return true;
}

void GLWindow::swapBuffers() { window_.swapBuffers(); }

void GLWindow::setTitle(const char* titleCp1252) { window_.setTitle(titleCp1252); }
