#include <gtest/gtest.h>
#include <windows.h>
#include <GL/gl.h>

#include <string>

#include "gl/GLWindow.h"
#include "platform/Events.h"
#include "platform/win32/Win32TestSupport.h"

namespace {

constexpr const char* kClassName = "GLWindow";

HINSTANCE thisProgram() { return GetModuleHandleA(nullptr); }

HWND theGLWindow() { return waitForOwnWindow(kClassName, nullptr); }

bool registerForeignClass(const char* name) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = thisProgram();
    windowClass.lpszClassName = name;
    return RegisterClassExA(&windowClass) != 0;
}

DEVMODEA displayMode(DWORD which) {
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    EnumDisplaySettingsA(nullptr, which, &mode);
    return mode;
}

}  // namespace

TEST(Win32GLWindow, ATakenClassNameShowsTheRegistrationTextAndMakesNothing) {
    ASSERT_TRUE(registerForeignClass(kClassName));
    GLWindow window;
    bool created = true;
    const AnsweredBox box =
        answerMessageBoxDuring([&] { created = window.createWindow(320, 240, 32, false); });
    EXPECT_FALSE(created);
    EXPECT_FALSE(window.exists());
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.text,
              "GLWindow::createWindow(): GLWindow luokan rekister\xF6inti ep\xE4onnistui!\n");
    EXPECT_TRUE(UnregisterClassA(kClassName, thisProgram()));
}

TEST(Win32GLWindow, AWindowLeftInTheClassMakesKillShowTheUnregisterText) {
    GLWindow window;
    ASSERT_TRUE(window.createWindow(320, 240, 32, false));
    HWND stray = CreateWindowExA(0, kClassName, "stray", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, thisProgram(), nullptr);
    ASSERT_NE(stray, nullptr);
    bool killed = true;
    const AnsweredBox box = answerMessageBoxDuring([&] { killed = window.kill(); });
    EXPECT_FALSE(killed);
    EXPECT_FALSE(window.exists());
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.text, "GLWindow::kill(): ei voinut vapauttaa luokkaa GLWindow\n");
    DestroyWindow(stray);
    EXPECT_TRUE(UnregisterClassA(kClassName, thisProgram()));
}

TEST(Win32GLWindow, WindowedWindowDrawsThroughWglAndKillsCleanly) {
    GLWindow window;
    bool created = false;
    const AnsweredBox box =
        answerMessageBoxDuring([&] { created = window.createWindow(320, 240, 32, false); });
    ASSERT_TRUE(created);
    EXPECT_FALSE(box.shown);
    EXPECT_FALSE(window.isFullscreen());
    HWND hwnd = theGLWindow();
    ASSERT_NE(hwnd, nullptr);
    const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    EXPECT_EQ(style & WS_POPUP, 0);
    EXPECT_EQ(style & WS_THICKFRAME, 0);  // no resize border
    EXPECT_NE(style & WS_CAPTION, 0);
    // The drawing fills the size asked for, so the client area must have that size.
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);

    // The title takes Windows-1252 bytes as they are.
    window.setTitle("Time elapsed:1.000000 FPS:60.000000 \xE4");
    char title[64] = {};
    GetWindowTextA(hwnd, title, sizeof(title));
    EXPECT_STREQ(title, "Time elapsed:1.000000 FPS:60.000000 \xE4");
    EXPECT_EQ(window.getTitle(), "Time elapsed:1.000000 FPS:60.000000 \xC3\xA4");

    EXPECT_TRUE(window.kill());
    EXPECT_FALSE(IsWindow(hwnd));
    // The class went with the window, so it can be registered again.
    EXPECT_TRUE(registerForeignClass(kClassName));
    EXPECT_TRUE(UnregisterClassA(kClassName, thisProgram()));
}

// Whether or not the display can switch, the window covers the top left corner without a
// frame, the cursor is hidden while it lives, and kill gives both back.
TEST(Win32GLWindow, FullscreenIsAPopupAtTheOriginWithTheCursorHidden) {
    const int cursorBefore = cursorDisplayCount();
    GLWindow window;
    ASSERT_TRUE(window.createWindow(640, 480, 32, true));
    HWND hwnd = theGLWindow();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_NE(GetWindowLongA(hwnd, GWL_STYLE) & WS_POPUP, 0);
    EXPECT_NE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    RECT rectangle{};
    GetWindowRect(hwnd, &rectangle);
    EXPECT_EQ(rectangle.left, 0);
    EXPECT_EQ(rectangle.top, 0);
    EXPECT_EQ(rectangle.right, 640);
    EXPECT_EQ(rectangle.bottom, 480);
    const DEVMODEA current = displayMode(ENUM_CURRENT_SETTINGS);
    EXPECT_EQ(window.isFullscreen(), current.dmPelsWidth == 640 && current.dmPelsHeight == 480);
    EXPECT_EQ(cursorDisplayCount(), cursorBefore - 1);

    EXPECT_TRUE(window.kill());
    EXPECT_EQ(cursorDisplayCount(), cursorBefore);
    const DEVMODEA restored = displayMode(ENUM_CURRENT_SETTINGS);
    const DEVMODEA registry = displayMode(ENUM_REGISTRY_SETTINGS);
    EXPECT_EQ(restored.dmPelsWidth, registry.dmPelsWidth);
    EXPECT_EQ(restored.dmPelsHeight, registry.dmPelsHeight);
}

TEST(Win32Messages, ClosingTheWindowQuitsWithCodeZeroAndAQuitCarriesItsCode) {
    struct QuitCase {
        const char* what;
        int expectedCode;
    };
    const QuitCase cases[] = {{"close box", 0}, {"quit message with code 7", 7}};
    for (const QuitCase& test : cases) {
        GLWindow window;
        ASSERT_TRUE(window.createWindow(320, 240, 32, false)) << test.what;
        if (test.expectedCode == 0) {
            PostMessageA(theGLWindow(), WM_CLOSE, 0, 0);
        } else {
            PostQuitMessage(test.expectedCode);
        }
        platform::Message message;
        bool quit = false;
        for (int taken = 0; taken < 1000 && !quit; ++taken) {
            if (platform::peekMessage(message)) {
                quit = message.isQuit;
            } else {
                Sleep(1);
            }
        }
        EXPECT_TRUE(quit) << test.what;
        EXPECT_EQ(message.wParam, test.expectedCode) << test.what;
        EXPECT_TRUE(window.kill()) << test.what;
    }
}
