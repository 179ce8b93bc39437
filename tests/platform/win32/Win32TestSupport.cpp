/*
 * Finds this process's windows, answers its message boxes from a second thread, and reads the
 * cursor counter and log files for the tests. One search enumerates visible windows by class and,
 * if given, title, and is polled until a window appears; the other looks once by class alone and
 * takes hidden windows too. Both compare process ids, so another program's window of the same
 * class is passed over.
 */
#include "platform/win32/Win32TestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr int kPollLimit = 500;  // ten seconds

struct WindowQuery {
    const char* className;
    // Null accepts any title.
    const char* title;
    HWND found;
};

bool hasClass(HWND window, const char* className) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof(name));
    return lstrcmpA(name, className) == 0;
}

std::string windowText(HWND window) {
    char text[512] = {};
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

// TRUE continues the enumeration; FALSE stops it at the first match.
BOOL CALLBACK matchOwnWindow(HWND window, LPARAM parameter) {
    auto* query = reinterpret_cast<WindowQuery*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) || !hasClass(window, query->className)) {
        return TRUE;
    }
    if (query->title != nullptr && windowText(window) != query->title) {
        return TRUE;
    }
    query->found = window;
    return FALSE;
}

HWND findOwnWindow(const char* className, const char* title) {
    WindowQuery query{className, title, nullptr};
    // EnumWindows also returns FALSE when the callback stops it, so the result is taken from
    // found, which stays null without a match.
    EnumWindows(matchOwnWindow, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

std::wstring wideWindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

BOOL CALLBACK firstStaticText(HWND child, LPARAM parameter) {
    auto* answered = reinterpret_cast<AnsweredBox*>(parameter);
    // A message box's icon is a static too, but has no text, so the empty ones are skipped to
    // reach the message.
    if (hasClass(child, "Static") && !windowText(child).empty()) {
        answered->text = windowText(child);
        answered->wideText = wideWindowText(child);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND findOwnWindowOfClass(const char* className) {
    for (HWND window = FindWindowExA(nullptr, nullptr, className, nullptr); window != nullptr;
         window = FindWindowExA(nullptr, window, className, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) {
            return window;
        }
    }
    return nullptr;
}

HWND waitForOwnWindow(const char* className, const char* title) {
    for (int attempt = 0; attempt < kPollLimit; ++attempt) {
        if (HWND window = findOwnWindow(className, title)) {
            return window;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return nullptr;
}

// The box blocks action on the calling thread, so another thread has to answer it. That thread
// leaves after one box, so action may show one at most. The result is read after the join.
AnsweredBox answerMessageBoxDuring(const std::function<void()>& action) {
    AnsweredBox answered;
    std::atomic<bool> actionDone{false};
    std::thread answerer([&] {
        while (!actionDone) {
            // A message box is a dialog-class window with a static text.
            if (HWND box = findOwnWindow("#32770", nullptr)) {
                answered.shown = true;
                answered.caption = windowText(box);
                answered.wideCaption = wideWindowText(box);
                EnumChildWindows(box, firstStaticText, reinterpret_cast<LPARAM>(&answered));
                // The same command the OK button gives; posted last, because the box and its texts
                // go away with it.
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    });
    action();
    // Ends the polling when no box came; shown then stays false.
    actionDone = true;
    answerer.join();
    return answered;
}

int cursorDisplayCount() {
    // ShowCursor returns the counter after its change: from -1 it gives 0, so the result is -1,
    // and the second call restores it.
    const int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
}

std::string readLogText(const char* name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream content;
    // A missing or empty file gives an empty string.
    content << in.rdbuf();
    std::string text = content.str();
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}
