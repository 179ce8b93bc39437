#include "platform/Window.h"

#include <SDL.h>

#include <string>

#include "platform/TextEncoding.h"

namespace platform {

namespace {

// Three UTF-8 bytes per character of the demo's 256-character title buffer, and the terminator.
constexpr int kTitleCapacity = 3 * 256 + 1;

Uint32 sdlFlagsFor(WindowStyle style) {
    const Uint32 common = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    switch (style) {
        case WindowStyle::Framed:
            return common;
        case WindowStyle::Fullscreen:
        case WindowStyle::Popup:
            return common | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP;
    }
    return common;
}

int requiredAttribute(SDL_GLattr attribute, int value) {
    return SDL_GL_SetAttribute(attribute, value);
}

}  // namespace

Window::~Window() { close(); }

bool Window::choosePixelFormat(const PixelFormat& format) {
    const int channelBits = format.colourBits >= 24 ? 8 : 5;
    int failures = 0;
    failures += requiredAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    failures += requiredAttribute(SDL_GL_DOUBLEBUFFER, 1);
    failures += requiredAttribute(SDL_GL_RED_SIZE, channelBits);
    failures += requiredAttribute(SDL_GL_GREEN_SIZE, channelBits);
    failures += requiredAttribute(SDL_GL_BLUE_SIZE, channelBits);
    failures += requiredAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    failures += requiredAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    return failures == 0;
}

bool Window::open(const char* titleCp1252, int width, int height, WindowStyle style) {
    close();
    const std::string title = cp1252ToUtf8(titleCp1252);
    const int position = style == WindowStyle::Framed ? SDL_WINDOWPOS_CENTERED : 0;
    window_ = SDL_CreateWindow(title.c_str(), position, position, width, height, sdlFlagsFor(style));
    return window_ != nullptr;
}

bool Window::switchToFullscreen(int bitsPerPixel) {
    if (window_ == nullptr) {
        return false;
    }
    SDL_DisplayMode wanted{};
    SDL_GetWindowSize(window_, &wanted.w, &wanted.h);
    wanted.format = bitsPerPixel == 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    SDL_DisplayMode closest{};
    if (SDL_GetClosestDisplayMode(0, &wanted, &closest) == nullptr || closest.w != wanted.w ||
        closest.h != wanted.h) {
        return false;
    }
    if (SDL_SetWindowDisplayMode(window_, &closest) != 0) {
        return false;
    }
    return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0;
}

bool Window::createContext() {
    if (window_ == nullptr) {
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    return context_ != nullptr;
}

bool Window::makeCurrent() {
    return window_ != nullptr && context_ != nullptr && SDL_GL_MakeCurrent(window_, context_) == 0;
}

void Window::show() {
    if (window_ == nullptr) {
        return;
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void Window::close() {
    if (context_ != nullptr) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_ != nullptr) {
        // Leaving fullscreen first gives the desktop its own display mode back.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
}

void Window::swapBuffers() {
    if (window_ != nullptr) {
        SDL_GL_SwapWindow(window_);
    }
}

void Window::setTitle(const char* titleCp1252) {
    if (window_ == nullptr) {
        return;
    }
    // The demo retitles its window every frame; converting on the stack keeps frames free of
    // allocations. Only a title too long for the buffer takes the allocating path.
    char utf8[kTitleCapacity];
    if (cp1252ToUtf8(titleCp1252, utf8, sizeof(utf8))) {
        SDL_SetWindowTitle(window_, utf8);
    } else {
        SDL_SetWindowTitle(window_, cp1252ToUtf8(titleCp1252).c_str());
    }
}

std::string Window::getTitle() const {
    return window_ != nullptr ? std::string(SDL_GetWindowTitle(window_)) : std::string();
}

void setCursorVisible(bool visible) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }
}

}  // namespace platform
