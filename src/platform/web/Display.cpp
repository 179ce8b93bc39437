#include "platform/Display.h"

namespace platform {

// The page is the display: it is there whenever the program runs.
bool Display::openVideo() { return true; }

void Display::closeVideo() {}

bool Display::isAvailable() { return true; }

std::string Display::whyNoWindows() { return ""; }

// The browser scales the canvas to the screen in fullscreen, so any size can be shown.
bool Display::hasMode(int, int, int) { return true; }

void Display::useHeadless() {}

void Display::useNone() {}

}  // namespace platform
