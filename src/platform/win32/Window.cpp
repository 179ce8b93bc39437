#include "platform/Window.h"

#include <windows.h>

#include <string>

#include "platform/TextEncoding.h"

namespace platform {

struct NativeWindow {
    std::string className;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC context = nullptr;
    bool fullscreen = false;
};

namespace {

constexpr int kTitleCapacity = 256;

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
        case WM_ACTIVATE:
            return 0;
        case WM_SYSCOMMAND:
            // Keeps the screen saver and the monitor's power saving away while the demo runs.
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) {
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool registerClass(const NativeWindow& native) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = native.instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = native.className.c_str();
    return RegisterClassExA(&windowClass) != 0;
}

PIXELFORMATDESCRIPTOR descriptorFor(const PixelFormat& format) {
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(descriptor);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = static_cast<BYTE>(format.colourBits);
    descriptor.cDepthBits = static_cast<BYTE>(format.depthBits);
    descriptor.cStencilBits = static_cast<BYTE>(format.stencilBits);
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

bool changeDisplayMode(int width, int height, int bitsPerPixel) {
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = static_cast<DWORD>(bitsPerPixel);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    return ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

}  // namespace

Window::~Window() { close(); }

WindowStep Window::create(const WindowRequest& request) {
    close();
    native_ = new NativeWindow;
    native_->className = request.className;
    native_->instance = GetModuleHandleA(nullptr);
    RECT rectangle{0, 0, request.width, request.height};
    if (!registerClass(*native_)) {
        return WindowStep::ClassRegistration;
    }
    const PIXELFORMATDESCRIPTOR descriptor = descriptorFor(request.format);

    DWORD extendedStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    DWORD style = WS_OVERLAPPED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (request.fullscreen) {
        // When the display cannot take the mode, the popup still covers the top left corner.
        native_->fullscreen =
            changeDisplayMode(request.width, request.height, request.format.colourBits);
        ShowCursor(FALSE);
        extendedStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
        style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    }
    // An overlapped window always gets a title bar, whether or not its style names one; the
    // frame is sized for the one it gets, so the client area is the size asked for.
    const DWORD frameStyle = request.fullscreen ? style : style | WS_CAPTION;
    AdjustWindowRectEx(&rectangle, frameStyle, FALSE, extendedStyle);

    native_->window = CreateWindowExA(extendedStyle, native_->className.c_str(),
                                      request.titleCp1252, style, 0, 0,
                                      rectangle.right - rectangle.left,
                                      rectangle.bottom - rectangle.top, nullptr, nullptr,
                                      native_->instance, nullptr);
    if (native_->window == nullptr) {
        return WindowStep::WindowCreation;
    }
    native_->deviceContext = GetDC(native_->window);
    if (native_->deviceContext == nullptr) {
        return WindowStep::DeviceContext;
    }
    const int pixelFormat = ChoosePixelFormat(native_->deviceContext, &descriptor);
    if (pixelFormat == 0) {
        return WindowStep::PixelFormatChoice;
    }
    if (!SetPixelFormat(native_->deviceContext, pixelFormat, &descriptor)) {
        return WindowStep::PixelFormatSetting;
    }
    native_->context = wglCreateContext(native_->deviceContext);
    if (native_->context == nullptr) {
        return WindowStep::ContextCreation;
    }
    if (!makeCurrent()) {
        return WindowStep::ContextActivation;
    }
    return WindowStep::None;
}

// Without a window nothing was registered that this call could release (a failed class
// registration, or a window that was never made), as the window's own kill expects.
bool Window::close() {
    if (native_ == nullptr) {
        return true;
    }
    bool unregistered = true;
    if (native_->window != nullptr) {
        if (native_->deviceContext != nullptr) {
            wglMakeCurrent(native_->deviceContext, nullptr);
            if (native_->context != nullptr) {
                wglDeleteContext(native_->context);
            }
            ReleaseDC(native_->window, native_->deviceContext);
        }
        DestroyWindow(native_->window);
        unregistered = UnregisterClassA(native_->className.c_str(), native_->instance) != 0;
    }
    delete native_;
    native_ = nullptr;
    return unregistered;
}

void Window::restoreDesktop() {
    ChangeDisplaySettingsA(nullptr, 0);
    ShowCursor(TRUE);
}

bool Window::isFullscreen() const { return native_ != nullptr && native_->fullscreen; }

bool Window::makeCurrent() {
    return hasContext() && wglMakeCurrent(native_->deviceContext, native_->context) != FALSE;
}

void Window::show() {
    if (!isOpen()) {
        return;
    }
    ShowWindow(native_->window, SW_SHOW);
    SetForegroundWindow(native_->window);
    SetFocus(native_->window);
}

void Window::swapBuffers() {
    if (hasContext()) {
        SwapBuffers(native_->deviceContext);
    }
}

void Window::setTitle(const char* titleCp1252) {
    if (isOpen()) {
        SetWindowTextA(native_->window, titleCp1252);
    }
}

std::string Window::getTitle() const {
    if (!isOpen()) {
        return std::string();
    }
    char title[kTitleCapacity] = {};
    GetWindowTextA(native_->window, title, sizeof(title));
    return cp1252ToUtf8(title);
}

bool Window::isOpen() const { return native_ != nullptr && native_->window != nullptr; }

bool Window::hasContext() const { return isOpen() && native_->context != nullptr; }

}  // namespace platform
