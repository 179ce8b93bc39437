#pragma once

#include <string>

namespace platform {

// The video system behind windows, dialogs and message boxes.
class Display {
public:
    // Starts the video system; false when no video driver can start.
    static bool openVideo();
    static void closeVideo();

    // True when a viewer can see windows: a display server answers, and the video driver is
    // not one of the headless ones (offscreen, dummy).
    static bool isAvailable();
    // Why the setup dialog and the demo's window cannot be shown to a viewer here ("DISPLAY is
    // not set"); empty when they can.
    static std::string whyNoWindows();

    // True when the display can switch to exactly this mode.
    static bool hasMode(int width, int height, int bitsPerPixel);

    // For tools that run without a viewer, called before anything opens: windows are drawn
    // offscreen (with a real GL context), sound goes nowhere, and Ctrl-C stays the program's
    // own instead of becoming a quit message that nobody reads.
    static void useHeadless();
    // For terminal tools: no window at all, so message boxes go to standard error only.
    static void useNone();
};

}  // namespace platform
