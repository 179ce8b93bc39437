#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gl/GLWindow.h"

// Starting the video system is where this backend registers its window class.
TEST(SdlGLWindow, AVideoSystemThatCannotStartShowsTheClassRegistrationText) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    // No display: the message goes to standard error only, no box waits for a click.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    GLWindow window;
    testing::internal::CaptureStderr();
    const bool created = window.createWindow(640, 480, 32, false);
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(created);
    EXPECT_FALSE(window.exists());
    EXPECT_EQ(shown, "Error: GLWindow::createWindow(): GLWindow luokan rekister\xC3\xB6inti "
                     "ep\xC3\xA4onnistui!\n");
}
