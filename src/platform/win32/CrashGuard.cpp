#include "platform/win32/CrashGuard.h"

namespace platform::win32 {

namespace {

// The exception filter is process-wide and takes no context, so what it must undo lives here,
// in the one place the system calls back into.
struct Guard {
    HWND window = nullptr;
    LPTOP_LEVEL_EXCEPTION_FILTER previous = nullptr;
    bool installed = false;
};

Guard& guard() {
    static Guard instance;
    return instance;
}

void showCursor() {
    while (ShowCursor(TRUE) < 0) {
    }
}

// Asynchronous, so that a crash on another thread than the window's does not wait for the
// window's thread; on the window's own thread it happens at once.
void hideWindow(HWND window) {
    SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_ASYNCWINDOWPOS);
}

LONG WINAPI giveDesktopBack(EXCEPTION_POINTERS* exception) {
    const Guard& current = guard();
    if (current.window != nullptr) {
        hideWindow(current.window);
    }
    ChangeDisplaySettingsA(nullptr, 0);
    showCursor();
    if (current.previous != nullptr) {
        return current.previous(exception);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void guardAgainstCrash(HWND window) {
    Guard& current = guard();
    current.window = window;
    if (!current.installed) {
        current.previous = SetUnhandledExceptionFilter(giveDesktopBack);
        current.installed = true;
    }
}

void releaseCrashGuard() {
    Guard& current = guard();
    if (current.installed) {
        SetUnhandledExceptionFilter(current.previous);
    }
    current = Guard{};
}

}  // namespace platform::win32
