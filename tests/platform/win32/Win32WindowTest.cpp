#include <gtest/gtest.h>
#include <windows.h>
#include <GL/gl.h>

#include <cstdio>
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
    EXPECT_EQ(box.text, "GLWindow::createWindow(): GLWindow luokan rekister\xF6inti ep\xE4onnistui!\n");
    EXPECT_TRUE(UnregisterClassA(kClassName, thisProgram()));
}

TEST(Win32GLWindow, AWindowLeftInTheClassMakesKillShowTheUnregisterText) {
    GLWindow window;
    ASSERT_TRUE(window.createWindow(320, 240, 32, false));
    HWND stray = CreateWindowExA(0, kClassName, "stray", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 thisProgram(), nullptr);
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

namespace {

// What the system reports for the thread's requests to keep the display on, read without
// changing it: while a continuous request stands, a request without flags leaves it be.
EXECUTION_STATE standingExecutionState() { return SetThreadExecutionState(0); }

using GetWindowDpiContext = HANDLE(WINAPI*)(HWND);
using GetThreadDpiContext = HANDLE(WINAPI*)();
using SetThreadDpiContext = HANDLE(WINAPI*)(HANDLE);
using AwarenessOfContext = int(WINAPI*)(HANDLE);

template <typename Function> Function user32Function(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

const HANDLE kUnawareContext = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));
constexpr int kDpiUnaware = 0;
constexpr int kPerMonitorDpiAware = 2;

}  // namespace

// The demo takes no input for minutes; its window keeps the display on, and gives that back.
TEST(Win32GLWindow, KeepsTheDisplayOnWhileItExists) {
    SetThreadExecutionState(ES_CONTINUOUS);
    GLWindow window;
    ASSERT_TRUE(window.createWindow(320, 240, 32, false));
    const EXECUTION_STATE whileOpen = standingExecutionState();
    EXPECT_EQ(whileOpen & (ES_CONTINUOUS | ES_DISPLAY_REQUIRED),
              static_cast<EXECUTION_STATE>(ES_CONTINUOUS | ES_DISPLAY_REQUIRED));
    EXPECT_TRUE(window.kill());
    EXPECT_EQ(standingExecutionState() & ES_DISPLAY_REQUIRED, 0u);
}

// At 125 % or 150 % the system would stretch a window that is not DPI-aware; the GL window is
// made per-monitor aware, while the thread (and so the dialog and message boxes made on it
// later) stays as it was. The thread starts unaware, as a program without a DPI setting does
// on Windows (Wine makes programs aware by default).
TEST(Win32GLWindow, IsPerMonitorDpiAwareWhileTheThreadStaysAsItWas) {
    const auto windowContext = user32Function<GetWindowDpiContext>("GetWindowDpiAwarenessContext");
    const auto threadContext = user32Function<GetThreadDpiContext>("GetThreadDpiAwarenessContext");
    const auto setThreadContext = user32Function<SetThreadDpiContext>("SetThreadDpiAwarenessContext");
    const auto awareness = user32Function<AwarenessOfContext>("GetAwarenessFromDpiAwarenessContext");
    ASSERT_NE(windowContext, nullptr);
    ASSERT_NE(threadContext, nullptr);
    ASSERT_NE(setThreadContext, nullptr);
    ASSERT_NE(awareness, nullptr);
    const HANDLE threadDefault = threadContext();
    ASSERT_NE(setThreadContext(kUnawareContext), nullptr);
    ASSERT_EQ(awareness(threadContext()), kDpiUnaware);

    GLWindow window;
    ASSERT_TRUE(window.createWindow(320, 240, 32, false));
    HWND hwnd = theGLWindow();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(awareness(windowContext(hwnd)), kPerMonitorDpiAware);
    EXPECT_EQ(awareness(threadContext()), kDpiUnaware);
    EXPECT_TRUE(window.kill());
    setThreadContext(threadDefault);
}

namespace {

constexpr DWORD kCrashCode = 0xE0C0FFEE;
constexpr UINT kReportedExitCode = 42;
constexpr const char* kCrashChild = "Win32CrashGuard.DISABLED_CrashWithAFullscreenWindow";

// Stands in for the system's crash report, which runs after the program's own filter: it
// writes what the viewer would see and ends the process.
LONG WINAPI reportDesktop(EXCEPTION_POINTERS* exception) {
    HWND hwnd = findOwnWindowOfClass(kClassName);
    std::printf(
        "crash %lx window %d visible %d topmost %d cursor %d\n", exception->ExceptionRecord->ExceptionCode,
        hwnd != nullptr ? 1 : 0, IsWindowVisible(hwnd) ? 1 : 0,
        (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0 ? 1 : 0, cursorDisplayCount() >= 0 ? 1 : 0);
    std::fflush(stdout);
    ExitProcess(kReportedExitCode);
}

struct ChildRun {
    bool started = false;
    DWORD exitCode = 0;
    std::string output;
};

// Runs this test program again on one test, its standard output read through a pipe.
ChildRun runThisProgramOn(const std::string& test) {
    ChildRun run;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        return run;
    }
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, sizeof(program));
    std::string commandLine = std::string("\"") + program + "\" --gtest_filter=" + test +
                              " --gtest_also_run_disabled_tests --gtest_catch_exceptions=0";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    run.started = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &startup, &process) != 0;
    CloseHandle(writeEnd);
    if (run.started) {
        char buffer[256];
        DWORD read = 0;
        while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
            run.output.append(buffer, read);
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    return run;
}

}  // namespace

// Run only by the test below, in a process of its own: the fullscreen demo window crashes.
TEST(Win32CrashGuard, DISABLED_CrashWithAFullscreenWindow) {
    SetUnhandledExceptionFilter(reportDesktop);
    GLWindow window;
    ASSERT_TRUE(window.createWindow(640, 480, 32, true));
    HWND hwnd = theGLWindow();
    ASSERT_NE(hwnd, nullptr);
    ASSERT_NE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    ASSERT_LT(cursorDisplayCount(), 0);
    RaiseException(kCrashCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

// A crash must not leave a frozen topmost window over the crash report with the cursor hidden:
// the desktop is given back first, then the report runs. (The display cannot switch modes
// here, so its restoring is not seen.)
TEST(Win32CrashGuard, ACrashGivesTheDesktopBackBeforeTheCrashReport) {
    const ChildRun run = runThisProgramOn(kCrashChild);
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, kReportedExitCode) << run.output;
    EXPECT_NE(run.output.find("crash e0c0ffee window 1 visible 0 topmost 0 cursor 1"), std::string::npos)
        << run.output;
}
