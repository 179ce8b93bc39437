#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "gl/GLWindow.h"
#include "platform/win32/Win32TestSupport.h"

namespace {

struct SmallScreenCase {
    int screenWidth;
    int screenHeight;
    int width;
    int height;
};

// A laptop's 1366 x 768: the window with its title bar is taller than the screen. (One screen
// a process: Wine's GL fails on a second virtual desktop's windows.)
const SmallScreenCase kLaptop = {1366, 768, 1024, 768};

std::string desktopName(const SmallScreenCase& screen) {
    return "KovaroScreen" + std::to_string(screen.screenWidth) + "x" + std::to_string(screen.screenHeight);
}

// Wine makes a named desktop a virtual screen of the size its settings give.
void giveDesktopASize(const std::string& name, int width, int height) {
    HKEY desktops = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &desktops, nullptr),
              ERROR_SUCCESS);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    RegSetValueExA(desktops, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(size.c_str()),
                   static_cast<DWORD>(size.size() + 1));
    RegCloseKey(desktops);
}

struct Measured {
    int screenWidth = 0;
    int screenHeight = 0;
    bool created = false;
    RECT client{};
};

// A thread that has made no window yet may move to another desktop; the window is made,
// measured and killed there.
Measured measureOnDesktop(HDESK desktop, const SmallScreenCase& screen) {
    Measured measured;
    std::thread on([&] {
        if (!SetThreadDesktop(desktop)) {
            return;
        }
        // The desktop's own window, and with it the virtual screen, is made on first use.
        GetDesktopWindow();
        measured.screenWidth = GetSystemMetrics(SM_CXSCREEN);
        measured.screenHeight = GetSystemMetrics(SM_CYSCREEN);
        GLWindow window;
        measured.created = window.createWindow(screen.width, screen.height, 32, false);
        HWND hwnd = findOwnWindowOfClass("GLWindow");
        if (hwnd != nullptr) {
            GetClientRect(hwnd, &measured.client);
        }
        window.kill();
    });
    on.join();
    return measured;
}

}  // namespace

// The system fits a captioned window to the screen unless told otherwise; the picture and its
// overlay are drawn for the size asked for, so the client area must keep it.
TEST(Win32SmallScreen, AWindowAsTallAsTheScreenKeepsTheClientAreaAskedFor) {
    const SmallScreenCase& screen = kLaptop;
    const std::string name = desktopName(screen);
    giveDesktopASize(name, screen.screenWidth, screen.screenHeight);
    HDESK desktop = CreateDesktopA(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    ASSERT_NE(desktop, nullptr);
    const Measured measured = measureOnDesktop(desktop, screen);
    CloseDesktop(desktop);
    ASSERT_EQ(measured.screenWidth, screen.screenWidth);
    ASSERT_EQ(measured.screenHeight, screen.screenHeight);
    EXPECT_TRUE(measured.created);
    EXPECT_EQ(measured.client.right, screen.width);
    EXPECT_EQ(measured.client.bottom, screen.height);
}
