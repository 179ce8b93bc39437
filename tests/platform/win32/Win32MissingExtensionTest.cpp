// Run with the GL driver's cube map extension taken away (see the Windows tests' set-up), as
// Windows' own OpenGL 1.1 renderer is without a graphics maker's driver.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "gl/GLWindow.h"
#include "platform/win32/Win32TestSupport.h"

namespace {

bool startsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// The viewer is told why the demo cannot run, rather than seeing it end without a word, and
// the desktop is given back before the box shows.
TEST(Win32WithoutTheCubeMapExtension, WindowCreationFailsWithAMessageNamingTheDriver) {
    const int cursorBefore = cursorDisplayCount();
    GLWindow window;
    bool created = true;
    const AnsweredBox box =
        answerMessageBoxDuring([&] { created = window.createWindow(640, 480, 32, true); });
    EXPECT_FALSE(created);
    EXPECT_FALSE(window.exists());
    EXPECT_EQ(findOwnWindowOfClass("GLWindow"), nullptr);
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_TRUE(startsWith(box.text, "This computer's OpenGL driver (llvmpipe")) << box.text;
    EXPECT_TRUE(endsWith(box.text, ") lacks GL_EXT_texture_cube_map, which the demo needs.\n"
                                   "Install the graphics card maker's driver.\n"))
        << box.text;
    EXPECT_EQ(cursorDisplayCount(), cursorBefore);
}
