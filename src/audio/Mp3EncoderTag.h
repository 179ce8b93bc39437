#pragma once

#include "audio/Mp3FrameHeader.h"

#include <cstddef>
#include <cstdint>

// What an encoder writes into the silent first frame of a file (the "Xing" or "Info" tag and
// the encoder's extension after it): how many frames of music follow, and how many samples
// the encoder put before the music (delay) and after it (padding) to fill whole frames.
struct Mp3EncoderTag {
    int64_t frames = 0;
    bool hasFrameCount = false;
    int delay = 0;
    int padding = 0;
    bool hasDelayAndPadding = false;

    // False when the frame holds no such tag; then the frame is music like any other.
    static bool read(const unsigned char* frame, const Mp3FrameHeader& header, Mp3EncoderTag& tag);
};
