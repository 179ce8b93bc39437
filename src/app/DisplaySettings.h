#pragma once

#include <cstdint>

// What the viewer chose in the setup dialog; read by the start-up to make the window and
// switch sound on.
class DisplaySettings {
public:
    static void reset();

    static int32_t getWidth();
    static int32_t getHeight();
    static bool getFullscreen();
    static bool getSound();
    static bool getAccepted();

    static void setResolution(int32_t width, int32_t height);
    static void setFullscreen(bool fullscreen);
    static void setSound(bool sound);
    static void setAccepted(bool accepted);
};
