#pragma once

#include <cstddef>

// The four bytes that start every MPEG audio layer III frame, and what follows from them.
// Free-format bit rates and layers I and II are not read: no decoder of ours needs them.
struct Mp3FrameHeader {
    static constexpr size_t kBytes = 4;

    bool mpeg1 = false;  // otherwise MPEG-2 or MPEG-2.5, with half the samples per frame
    int rate = 0;
    int channels = 0;
    int bitRate = 0;  // bits per second
    bool hasChecksum = false;
    int frameBytes = 0;
    int samplesPerFrame = 0;
    int sideInfoBytes = 0;

    // False when the bytes are no layer III frame header this reader accepts.
    static bool parse(const unsigned char* bytes, size_t available, Mp3FrameHeader& header);

    // The first byte of the frame's audio data: after the header, its checksum and side info.
    size_t dataOffset() const;
    // True when both frames can belong to one stream.
    bool sameStreamAs(const Mp3FrameHeader& other) const;
};
