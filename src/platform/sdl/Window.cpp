#include "platform/Window.h"

#include <SDL.h>

#include <string>

#include "platform/Display.h"
#include "platform/MemoryReuse.h"
#include "text/TextEncoding.h"

#ifdef KOVARO_GL_LAYER
#include "fixedgl/FixedGLApi.h"
#endif

namespace platform {

struct NativeWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
};

namespace {

// Three UTF-8 bytes per character of the demo's 256-character title buffer, and the terminator.
constexpr int kTitleCapacity = 3 * 256 + 1;

Uint32 sdlFlagsFor(bool popup) {
    const Uint32 common = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    return popup ? common | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP : common;
}

bool requestContextVersion() {
#ifdef KOVARO_GL_LAYER
    // The fixed-function layer draws with OpenGL ES 3.0, as it does over WebGL 2.
    constexpr int kEsMajor = 3;
    constexpr int kEsMinor = 0;
    int failures = SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    failures += SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kEsMajor);
    failures += SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kEsMinor);
    return failures == 0;
#else
    return SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY) == 0;
#endif
}

// SDL takes the pixel format as attributes before the window exists.
bool requestPixelFormat(const PixelFormat& format) {
    const int channelBits = format.colourBits >= 24 ? 8 : 5;
    int failures = requestContextVersion() ? 0 : 1;
    failures += SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    failures += SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channelBits);
    failures += SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channelBits);
    failures += SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channelBits);
    failures += SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    failures += SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    return failures == 0;
}

bool switchToFullscreen(SDL_Window* window, int bitsPerPixel) {
    SDL_DisplayMode wanted{};
    SDL_GetWindowSize(window, &wanted.w, &wanted.h);
    wanted.format = bitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    SDL_DisplayMode closest{};
    if (SDL_GetClosestDisplayMode(0, &wanted, &closest) == nullptr || closest.w != wanted.w ||
        closest.h != wanted.h) {
        return false;
    }
    if (SDL_SetWindowDisplayMode(window, &closest) != 0) {
        return false;
    }
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

}  // namespace

Window::~Window() { close(); }

// SDL has no window class, device context or separate pixel-format step: starting the video
// system stands where the class is registered, and the attribute request where the format is
// chosen.
WindowStep Window::create(const WindowRequest& request) {
    close();
    // Before the GL driver's first frame, so that its per-frame memory stays with the process.
    keepFreedMemory();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && !Display::openVideo()) {
        return WindowStep::ClassRegistration;
    }
    native_ = new NativeWindow;
    if (!requestPixelFormat(request.format)) {
        return WindowStep::PixelFormatChoice;
    }
    const std::string title = cp1252ToUtf8(request.titleCp1252);
    const int position = request.fullscreen ? 0 : SDL_WINDOWPOS_CENTERED;
    native_->window = SDL_CreateWindow(title.c_str(), position, position, request.width, request.height,
                                       sdlFlagsFor(request.fullscreen));
    if (native_->window == nullptr) {
        return WindowStep::WindowCreation;
    }
    if (request.fullscreen) {
        // A mode the display cannot take is no error: the window stays a popup at (0, 0).
        native_->fullscreen = switchToFullscreen(native_->window, request.format.colourBits);
        SDL_ShowCursor(SDL_DISABLE);
    }
    native_->context = SDL_GL_CreateContext(native_->window);
    if (native_->context == nullptr) {
        return WindowStep::ContextCreation;
    }
    if (!makeCurrent()) {
        return WindowStep::ContextActivation;
    }
#ifdef KOVARO_GL_LAYER
    fglAttachContext();
#endif
    return WindowStep::None;
}

bool Window::close() {
    if (native_ == nullptr) {
        return true;
    }
    if (native_->context != nullptr) {
#ifdef KOVARO_GL_LAYER
        if (SDL_GL_MakeCurrent(native_->window, native_->context) == 0) {
            fglDetachContext();
        }
#endif
        SDL_GL_MakeCurrent(native_->window, nullptr);
        SDL_GL_DeleteContext(native_->context);
    }
    if (native_->window != nullptr) {
        // Leaving fullscreen first gives the desktop its own display mode back.
        SDL_SetWindowFullscreen(native_->window, 0);
        SDL_DestroyWindow(native_->window);
    }
    delete native_;
    native_ = nullptr;
    return true;
}

void Window::restoreDesktop() {
    // The display mode came back when the window left fullscreen.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(SDL_ENABLE);
    }
}

bool Window::isFullscreen() const { return native_ != nullptr && native_->fullscreen; }

bool Window::makeCurrent() {
    return hasContext() && SDL_GL_MakeCurrent(native_->window, native_->context) == 0;
}

void Window::show() {
    if (!isOpen()) {
        return;
    }
    SDL_ShowWindow(native_->window);
    SDL_RaiseWindow(native_->window);
}

void Window::swapBuffers() {
    if (isOpen()) {
        SDL_GL_SwapWindow(native_->window);
    }
}

void Window::setTitle(const char* titleCp1252) {
    if (!isOpen()) {
        return;
    }
    // The demo retitles its window every frame; converting on the stack keeps frames free of
    // allocations. Only a title too long for the buffer takes the allocating path.
    char utf8[kTitleCapacity];
    if (cp1252ToUtf8(titleCp1252, utf8, sizeof(utf8))) {
        SDL_SetWindowTitle(native_->window, utf8);
    } else {
        SDL_SetWindowTitle(native_->window, cp1252ToUtf8(titleCp1252).c_str());
    }
}

std::string Window::getTitle() const {
    return isOpen() ? std::string(SDL_GetWindowTitle(native_->window)) : std::string();
}

bool Window::isOpen() const { return native_ != nullptr && native_->window != nullptr; }

bool Window::hasContext() const { return isOpen() && native_->context != nullptr; }

}  // namespace platform
