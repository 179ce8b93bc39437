#pragma once

#include <string>

struct SDL_Window;

namespace platform {

enum class WindowStyle {
    Framed,      // title bar and border, no resize frame
    Fullscreen,  // display mode switched to the window's size
    Popup,       // borderless, on top, at (0, 0) of the unchanged desktop
};

struct PixelFormat {
    int colourBits;
    int depthBits;
    int stencilBits;
};

// One OpenGL window with its context.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Asks for a double-buffered compatibility context; false when the format is refused.
    static bool choosePixelFormat(const PixelFormat& format);

    bool open(const char* titleCp1252, int width, int height, WindowStyle style);
    // Switches the display to the window's size; false leaves the window a popup.
    bool switchToFullscreen(int bitsPerPixel);
    bool createContext();
    bool makeCurrent();
    void show();
    void close();

    void swapBuffers();
    void setTitle(const char* titleCp1252);
    std::string getTitle() const;  // UTF-8
    bool isOpen() const { return window_ != nullptr; }
    bool hasContext() const { return context_ != nullptr; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

void setCursorVisible(bool visible);

}  // namespace platform
