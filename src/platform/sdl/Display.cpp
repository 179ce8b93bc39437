/*
 * Starts and stops SDL's video subsystem, picks its drivers through environment variables, and
 * tells whether a display and a given screen mode exist. SDL reads the driver variables when a
 * subsystem starts, so useHeadless and useNone have to run before openVideo to affect it.
 */
#include "platform/Display.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

bool isHeadlessDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                                 std::strcmp(driver, "evdev") == 0);
}

}  // namespace

bool Display::openVideo() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void Display::closeVideo() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

void Display::useHeadless() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
}

void Display::useNone() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

bool Display::isAvailable() {
    // Once video runs, the driver in use decides; before that, only the environment can tell.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return !isHeadlessDriver(SDL_GetCurrentVideoDriver());
    }
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (isHeadlessDriver(requested)) {
        return false;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as no display.
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

bool Display::hasMode(int width, int height, int bitsPerPixel) {
    // An error gives a negative count, which skips the loop and reports the mode as absent.
    const int modeCount = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < modeCount; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) {
            // One unreadable mode doesn't end the search.
            continue;
        }
        const int modeBits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
        // 24-bit colour modes are what a 32-bit request gets on X11.
        const bool bitsMatch = modeBits == bitsPerPixel || (bitsPerPixel == 32 && modeBits == 24);
        if (mode.w == width && mode.h == height && bitsMatch) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
