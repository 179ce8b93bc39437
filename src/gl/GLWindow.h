#pragma once

#include "platform/Window.h"

// The one window of the program with its OpenGL context and the fullscreen mode switch.
// A static instance lives for the whole process; its destruction kills the window, so the
// context outlives every service.
class GLWindow {
public:
    static constexpr int kDefaultBits = 32;
    static constexpr int kDefaultDepthBits = 16;
    static constexpr int kDefaultStencilBits = 8;

    GLWindow();
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    bool createWindow(int width, int height, int bits, bool fullscreen);
    bool kill();

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool isFullscreen() const { return fullscreen_; }
    bool exists() const { return window_.isOpen(); }

    void swapBuffers();
    void setTitle(const char* titleCp1252);
    std::string getTitle() const { return window_.getTitle(); }

private:
    bool failAndKill(const char* message);
    bool failForDriver();
    void showClassError(const char* format) const;

    int bits_;
    int depthBits_;
    int stencilBits_;
    int width_;
    int height_;
    bool fullscreen_;
    const char* title_;
    const char* className_;
    platform::Window window_;
};

extern GLWindow gGLWindow;
