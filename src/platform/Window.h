#pragma once

#include <string>

namespace platform {

struct PixelFormat {
    int colourBits;
    int depthBits;
    int stencilBits;
};

// The steps of making a GL window. A backend runs those its platform has, in its own order,
// and names the one that failed; where a platform has no such step it cannot fail there.
enum class WindowStep {
    None,  // nothing failed
    ClassRegistration,
    WindowCreation,
    DeviceContext,
    PixelFormatChoice,
    PixelFormatSetting,
    ContextCreation,
    ContextActivation,
};

struct WindowRequest {
    const char* className;
    const char* titleCp1252;
    int width;  // client area
    int height;
    PixelFormat format;
    // Switch the display to the window's size. When the display cannot take the mode the
    // window is still made borderless and on top at (0, 0), and isFullscreen() stays false.
    // Either way the cursor is hidden.
    bool fullscreen;
};

// The backend's own handles.
struct NativeWindow;

// One OpenGL window with its context, double-buffered, made hidden.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Makes the window and its context, current on the calling thread; returns the step that
    // failed, or WindowStep::None. What was made before a failure stays for close().
    WindowStep create(const WindowRequest& request);
    // Releases the context, the device context, the window and its class. False when the
    // class could not be unregistered.
    bool close();
    // Gives the desktop its display mode back and shows the cursor; also when nothing was
    // made.
    static void restoreDesktop();

    bool isFullscreen() const;
    bool makeCurrent();
    void show();
    void swapBuffers();
    void setTitle(const char* titleCp1252);
    std::string getTitle() const;  // UTF-8
    bool isOpen() const;
    bool hasContext() const;

private:
    NativeWindow* native_ = nullptr;
};

}  // namespace platform
