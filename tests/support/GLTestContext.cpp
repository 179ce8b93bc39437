/*
 * Drawing tests share one window, created on the first request and kept in a function-local
 * static. Later calls only make its context current again and resize the viewport, so pixel reads
 * start at the window's lower left corner.
 */
#include "support/GLTestContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Window.h"

namespace {

constexpr int kContextWidth = 1024;
constexpr int kContextHeight = 768;

platform::Window& testWindow() {
    static platform::Window window;
    return window;
}

}  // namespace

void ensureGLContext(int width, int height) {
    platform::Window& window = testWindow();
    if (!window.hasContext()) {
        // Tests never need a visible window; the offscreen driver gives real Mesa anyway.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const platform::WindowRequest request{"kovaro test",  "kovaro test", kContextWidth,
                                              kContextHeight, {32, 16, 8},   false};
        // A failed assertion returns from this function at once, so neither the context switch nor
        // the viewport call runs without a window.
        ASSERT_EQ(window.create(request), platform::WindowStep::None);
    }
    ASSERT_TRUE(window.makeCurrent());
    glViewport(0, 0, width, height);
}

std::vector<uint8_t> readPixels(int width, int height) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

const char* sourcePath(const char* relative) {
    // The returned pointer refers to this per-thread string, so it holds only until the next call
    // on the same thread.
    static thread_local std::string path;
    path = std::string(KOVARO_SOURCE_DIR) + "/" + relative;
    return path.c_str();
}
