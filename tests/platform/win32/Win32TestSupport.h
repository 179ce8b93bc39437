#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Finds a visible top-level window of this process by class and title, waiting up to a few
// seconds for it; null when none appears.
HWND waitForOwnWindow(const char* className, const char* title);
// A window of this process by class, shown or hidden, on the calling thread's desktop; null
// when there is none. (Suites running at the same time have windows of the same class.)
HWND findOwnWindowOfClass(const char* className);

struct AnsweredBox {
    bool shown = false;
    std::string caption;
    std::string text;  // as the box holds it, Windows-1252
    std::wstring wideCaption;
    std::wstring wideText;  // as the box holds it, whatever the system's code page
};

// Runs action on this thread while another thread waits for a message box of this process,
// reads its caption and text and presses OK.
AnsweredBox answerMessageBoxDuring(const std::function<void()>& action);

// The display counter of the cursor: shown while it is 0 or more.
int cursorDisplayCount();

// A log file's text without the CR that text mode writes before each LF here.
std::string readLogText(const char* name);
