#include "platform/Window.h"

#include <windows.h>

#include <string>

#include "platform/win32/CrashGuard.h"
#include "platform/win32/WideText.h"

namespace platform {

struct NativeWindow {
    std::wstring className;
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HDC deviceContext = nullptr;
    HGLRC context = nullptr;
    bool fullscreen = false;
    bool keepsDisplayOn = false;
};

namespace {

constexpr int kTitleCapacity = 256;

// The largest window the system's coordinates hold: the demo's window may reach past the
// screen's edge rather than lose part of its picture.
constexpr LONG kLargestWindowSize = 0x7FFF;

// The awareness contexts the system defines for per-monitor DPI awareness, the second version
// first (Windows 10 1703 on), then the first.
const HANDLE kPerMonitorContexts[] = {reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)),
                                      reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3))};

constexpr EXECUTION_STATE kDisplayKeptOn = ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED;

void allowAnySize(MINMAXINFO& limits) {
    limits.ptMaxTrackSize.x = kLargestWindowSize;
    limits.ptMaxTrackSize.y = kLargestWindowSize;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE: PostQuitMessage(0); return 0;
        case WM_SIZE:
        case WM_ACTIVATE: return 0;
        case WM_GETMINMAXINFO:
            // Otherwise a captioned window is shrunk to the screen, and with it the picture.
            allowAnySize(*reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_SYSCOMMAND:
            // Keeps the screen saver and the monitor's power saving away while the demo runs.
            if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) {
                return 0;
            }
            break;
        default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A wide window: its title is kept as given, whatever the system's code page.
bool registerClass(const NativeWindow& native) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = native.instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = native.className.c_str();
    return RegisterClassExW(&windowClass) != 0;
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

using SetDpiContext = HANDLE(WINAPI*)(HANDLE);
using GetDpiContext = HANDLE(WINAPI*)();

template <typename Function> Function user32Function(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

// The window made while the thread is per-monitor aware keeps that awareness: the system then
// neither stretches the picture nor sizes it for a scaled screen. The dialog and the message
// boxes stay as the system scales them. Systems without the calls keep stretching. Returns
// the thread's earlier context (as read, since what the setter returns is not always taken
// back), null when nothing changed.
HANDLE enterPerMonitorDpi() {
    const auto setContext = user32Function<SetDpiContext>("SetThreadDpiAwarenessContext");
    const auto getContext = user32Function<GetDpiContext>("GetThreadDpiAwarenessContext");
    if (setContext == nullptr || getContext == nullptr) {
        return nullptr;
    }
    const HANDLE earlier = getContext();
    for (HANDLE context : kPerMonitorContexts) {
        if (setContext(context) != nullptr) {
            return earlier;
        }
    }
    return nullptr;
}

void leaveDpiScope(HANDLE earlier) {
    if (earlier != nullptr) {
        user32Function<SetDpiContext>("SetThreadDpiAwarenessContext")(earlier);
    }
}

// Frames can differ from what the adjusted rectangle assumed (a scaled monitor, a theme); the
// client area is what the picture is drawn for.
void fitClientArea(HWND window, int width, int height) {
    RECT client{};
    GetClientRect(window, &client);
    const LONG missingWidth = width - client.right;
    const LONG missingHeight = height - client.bottom;
    if (missingWidth == 0 && missingHeight == 0) {
        return;
    }
    RECT frame{};
    GetWindowRect(window, &frame);
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + missingWidth,
                 frame.bottom - frame.top + missingHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The steps from the display mode to the current context; what was made stays in native for
// the window's close.
WindowStep makeWindow(NativeWindow& native, const WindowRequest& request) {
    RECT rectangle{0, 0, request.width, request.height};
    const PIXELFORMATDESCRIPTOR descriptor = descriptorFor(request.format);

    DWORD extendedStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
    DWORD style = WS_OVERLAPPED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (request.fullscreen) {
        // When the display cannot take the mode, the popup still covers the top left corner.
        native.fullscreen = changeDisplayMode(request.width, request.height, request.format.colourBits);
        ShowCursor(FALSE);
        extendedStyle = WS_EX_APPWINDOW | WS_EX_TOPMOST;
        style = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    }
    // An overlapped window always gets a title bar, whether or not its style names one; the
    // frame is sized for the one it gets, so the client area is the size asked for.
    const DWORD frameStyle = request.fullscreen ? style : style | WS_CAPTION;
    AdjustWindowRectEx(&rectangle, frameStyle, FALSE, extendedStyle);

    const std::wstring title = win32::wideFromCp1252(request.titleCp1252);
    native.window = CreateWindowExW(extendedStyle, native.className.c_str(), title.c_str(), style, 0, 0,
                                    rectangle.right - rectangle.left, rectangle.bottom - rectangle.top,
                                    nullptr, nullptr, native.instance, nullptr);
    if (native.window == nullptr) {
        return WindowStep::WindowCreation;
    }
    if (!request.fullscreen) {
        fitClientArea(native.window, request.width, request.height);
    }
    // The demo takes no input for minutes: the display must not time out while it plays.
    SetThreadExecutionState(kDisplayKeptOn);
    native.keepsDisplayOn = true;
    win32::guardAgainstCrash(native.window);

    native.deviceContext = GetDC(native.window);
    if (native.deviceContext == nullptr) {
        return WindowStep::DeviceContext;
    }
    const int pixelFormat = ChoosePixelFormat(native.deviceContext, &descriptor);
    if (pixelFormat == 0) {
        return WindowStep::PixelFormatChoice;
    }
    if (!SetPixelFormat(native.deviceContext, pixelFormat, &descriptor)) {
        return WindowStep::PixelFormatSetting;
    }
    native.context = wglCreateContext(native.deviceContext);
    if (native.context == nullptr) {
        return WindowStep::ContextCreation;
    }
    if (!wglMakeCurrent(native.deviceContext, native.context)) {
        return WindowStep::ContextActivation;
    }
    return WindowStep::None;
}

}  // namespace

Window::~Window() { close(); }

WindowStep Window::create(const WindowRequest& request) {
    close();
    native_ = new NativeWindow;
    native_->className = win32::wideFromCp1252(request.className);
    native_->instance = GetModuleHandleA(nullptr);
    if (!registerClass(*native_)) {
        return WindowStep::ClassRegistration;
    }
    const HANDLE earlierDpiContext = enterPerMonitorDpi();
    const WindowStep failed = makeWindow(*native_, request);
    leaveDpiScope(earlierDpiContext);
    return failed;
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
        win32::releaseCrashGuard();
        DestroyWindow(native_->window);
        unregistered = UnregisterClassW(native_->className.c_str(), native_->instance) != 0;
    }
    if (native_->keepsDisplayOn) {
        SetThreadExecutionState(ES_CONTINUOUS);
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

// Called every frame: the wide title goes through a buffer of its own, not the heap.
void Window::setTitle(const char* titleCp1252) {
    wchar_t title[kTitleCapacity];
    if (isOpen() && win32::wideFromCp1252(titleCp1252, title, kTitleCapacity)) {
        SetWindowTextW(native_->window, title);
    }
}

std::string Window::getTitle() const {
    if (!isOpen()) {
        return std::string();
    }
    wchar_t title[kTitleCapacity] = {};
    GetWindowTextW(native_->window, title, kTitleCapacity);
    return win32::utf8FromWide(title);
}

bool Window::isOpen() const { return native_ != nullptr && native_->window != nullptr; }

bool Window::hasContext() const { return isOpen() && native_->context != nullptr; }

}  // namespace platform
