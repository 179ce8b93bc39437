#include "platform/Display.h"

// No video system: nothing opens, so no viewer can see anything.
namespace platform {

bool Display::openVideo() { return false; }

void Display::closeVideo() {}

bool Display::isAvailable() { return false; }

std::string Display::whyNoWindows() { return "this build has no video system"; }

bool Display::hasMode(int, int, int) { return false; }

void Display::useHeadless() {}

void Display::useNone() {}

}  // namespace platform
