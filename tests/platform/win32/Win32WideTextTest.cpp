// Run with a system code page other than Windows-1252 (see the Windows tests' set-up), where
// the narrow calls would show other letters than the program's texts hold.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "gl/GLWindow.h"
#include "platform/MessageBox.h"
#include "platform/win32/Win32TestSupport.h"

TEST(Win32WideTexts, TheSystemCodePageIsNotWindows1252) {
    constexpr UINT kWindows1252 = 1252;
    EXPECT_NE(GetACP(), kWindows1252);
}

TEST(Win32WideTexts, TheTitleShowsTheWindows1252Letters) {
    GLWindow window;
    ASSERT_TRUE(window.createWindow(320, 240, 32, false));
    HWND hwnd = waitForOwnWindow("GLWindow", nullptr);
    ASSERT_NE(hwnd, nullptr);
    window.setTitle("Time elapsed:1.000000 \xE4\xF6 \x80");
    wchar_t title[64] = {};
    GetWindowTextW(hwnd, title, 64);
    EXPECT_EQ(std::wstring(title), L"Time elapsed:1.000000 \u00E4\u00F6 \u20AC");
    EXPECT_EQ(window.getTitle(), "Time elapsed:1.000000 \xC3\xA4\xC3\xB6 \xE2\x82\xAC");
    EXPECT_TRUE(window.kill());
}

TEST(Win32WideTexts, AMessageBoxShowsTheWindows1252Letters) {
    const AnsweredBox box = answerMessageBoxDuring([] {
        platform::showMessageBox("Error", "luokan rekister\xF6inti ep\xE4onnistui!\n",
                                 platform::MessageBoxIcon::Warning);
    });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.wideCaption, L"Error");
    EXPECT_EQ(box.wideText, L"luokan rekister\u00F6inti ep\u00E4onnistui!\n");
}
