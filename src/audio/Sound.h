#pragma once

#include "audio/StreamPlayer.h"

class Log;

// The sound service: stands for the started music player. One instance at a time, reached
// through gSound. Whether the viewer wants sound at all is a separate process-wide flag.
class Sound {
public:
    static Sound* create(Log* log);
    // Closes the player first, whether or not the service exists.
    static void release();
    // Starts the player: version, output, driver, device, level meter. When the player cannot
    // start, sound is turned off, so that the demo runs on the timer instead of a silent clock.
    static bool initLibrary(Log* log);

    static void setEnabled(bool enabled);
    static bool isEnabled();

    StreamPlayer& player() { return player_; }

private:
    Sound() = default;

    StreamPlayer player_;
};

extern Sound* gSound;
