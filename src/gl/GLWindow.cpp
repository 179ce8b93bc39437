#include "gl/GLWindow.h"

#include <cstdio>

#include "gl/View.h"
#include "platform/Display.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kMessageSize = 256;

// Windows-1252 texts: 0xF6 is o-umlaut, 0xE4 a-umlaut.
constexpr const char* kRegisterFailed =
    "GLWindow::createWindow(): %s luokan rekister\xF6inti ep\xE4onnistui!\n";
constexpr const char* kWindowFailed = "GLWindow::createWindow(): ei voinut luoda ikkunaa!\n";
constexpr const char* kPixelFormatFailed =
    "GLWindow::createWindow(): haettua resoluutiota ei tueta!\n";
constexpr const char* kContextFailed =
    "GLWindow::createWindow(): ei voinut luoda GL-device contexia!\n";
constexpr const char* kMakeCurrentFailed =
    "GLWindow::createWindow(): ei voinut aktivoida rendreing contexia\n";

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
      videoOpen_(false),
      title_("GLWindow"),
      className_("GLWindow") {}

GLWindow::~GLWindow() { kill(); }

bool GLWindow::createWindow(int width, int height, int bits, bool fullscreen) {
    bits_ = bits;
    width_ = width;
    height_ = height;
    fullscreen_ = fullscreen;

    // Starting the video system stands where a window class is registered.
    if (!videoOpen_ && !platform::Display::openVideo()) {
        char message[kMessageSize] = {};
        std::snprintf(message, sizeof(message), kRegisterFailed, className_);
        showError(message);
        return false;
    }
    videoOpen_ = true;

    if (!platform::Window::choosePixelFormat({bits_, depthBits_, stencilBits_})) {
        return failAndKill(kPixelFormatFailed);
    }
    const platform::WindowStyle style =
        fullscreen ? platform::WindowStyle::Fullscreen : platform::WindowStyle::Framed;
    if (!window_.open(title_, width_, height_, style)) {
        return failAndKill(kWindowFailed);
    }
    if (fullscreen_) {
        // A mode the display cannot take is no error: the window stays a popup at (0, 0).
        fullscreen_ = window_.switchToFullscreen(bits_);
        platform::setCursorVisible(false);
    }
    if (!window_.createContext()) {
        return failAndKill(kContextFailed);
    }
    if (!window_.makeCurrent()) {
        return failAndKill(kMakeCurrentFailed);
    }
    if (!checkGLExtensions()) {
        return false;
    }
    window_.show();
    return true;
}

bool GLWindow::failAndKill(const char* message) {
    kill();
    showError(message);
    return false;
}

bool GLWindow::kill() {
    window_.close();
    // Closing the window gave the desktop its mode back; the cursor comes back here.
    platform::setCursorVisible(true);
    return true;
}

void GLWindow::swapBuffers() { window_.swapBuffers(); }

void GLWindow::setTitle(const char* titleCp1252) { window_.setTitle(titleCp1252); }
