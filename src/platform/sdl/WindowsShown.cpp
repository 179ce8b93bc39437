#include "platform/Display.h"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

// Apart from the rest of the display: the tools that share that need no X library.
namespace platform {

namespace {

bool isHeadlessDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                                 std::strcmp(driver, "evdev") == 0);
}

}  // namespace

// The dialog's toolkit draws on X alone, so an X server must answer even where SDL could
// reach a Wayland compositor.
std::string Display::whyNoWindows() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && isHeadlessDriver(SDL_GetCurrentVideoDriver())) {
        return std::string("SDL's video driver ") + SDL_GetCurrentVideoDriver() + " shows no window";
    }
    const char* const requested = std::getenv("SDL_VIDEODRIVER");
    if (isHeadlessDriver(requested)) {
        return std::string("SDL_VIDEODRIVER=") + requested + " shows no window";
    }
    const char* const x11 = std::getenv("DISPLAY");
    if (x11 == nullptr || x11[0] == '\0') {
        return "DISPLAY is not set";
    }
    ::Display* const display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return std::string("the X server at DISPLAY=") + x11 + " does not answer";
    }
    XCloseDisplay(display);
    return "";
}

}  // namespace platform
