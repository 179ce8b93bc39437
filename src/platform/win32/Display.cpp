#include "platform/Display.h"

#include <windows.h>

namespace platform {

// Windows' window manager is always there; nothing to start.
bool Display::openVideo() { return true; }

void Display::closeVideo() {}

// The tools that ask for these are built for Linux only; a Windows program always has a desktop.
void Display::useHeadless() {}

void Display::useNone() {}

bool Display::isAvailable() { return GetDesktopWindow() != nullptr; }

std::string Display::whyNoWindows() { return isAvailable() ? "" : "Windows has no desktop"; }

bool Display::hasMode(int width, int height, int bitsPerPixel) {
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &mode); ++i) {
        if (static_cast<int>(mode.dmPelsWidth) == width && static_cast<int>(mode.dmPelsHeight) == height &&
            static_cast<int>(mode.dmBitsPerPel) == bitsPerPixel) {
            return true;
        }
    }
    return false;
}

}  // namespace platform
