#pragma once

#include "platform/Mp3EncoderTag.h"
#include "platform/Mp3FrameHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Where every whole frame of music lies in an MP3 file held in memory, and which of the
// decoded samples are the music: a decoder's output starts with the encoder's delay and its
// own, and ends with the encoder's padding. Those are trimmed as the standard gapless reading
// does: only when the file's encoder tag gives delay and padding and the file holds at least
// the frames the tag counts; otherwise every decoded sample is music.
class Mp3FrameIndex {
public:
    // A layer III decoder's first output sample lies this far before the start of the signal
    // the encoder was given.
    static constexpr int kDecoderDelay = 529;

    struct Frame {
        size_t offset = 0;
        int bytes = 0;
    };

    // False when the data holds no frame of music.
    bool build(const unsigned char* data, size_t size);

    // The frames of music; an encoder tag's frame is not one of them.
    const std::vector<Frame>& frames() const { return frames_; }
    // The format of the first frame; frames of another format are left out.
    const Mp3FrameHeader& format() const { return format_; }
    bool hasEncoderTag() const { return hasTag_; }
    const Mp3EncoderTag& encoderTag() const { return tag_; }

    // Decoded samples (per channel) before the music starts.
    int64_t leadingSamples() const { return leadingSamples_; }
    // Samples of music after those.
    int64_t lengthSamples() const { return lengthSamples_; }

private:
    static size_t skipLeadingTags(const unsigned char* data, size_t size);
    static bool headerAt(const unsigned char* data, size_t size, size_t offset, Mp3FrameHeader& header);
    static bool chained(const unsigned char* data, size_t size, size_t offset,
                        const Mp3FrameHeader& header);
    bool candidateAt(const unsigned char* data, size_t size, size_t offset, Mp3FrameHeader& header) const;
    size_t findChained(const unsigned char* data, size_t size, size_t from) const;
    size_t findFrame(const unsigned char* data, size_t size, size_t from) const;
    void trimToMusic();

    std::vector<Frame> frames_;
    Mp3FrameHeader format_;
    bool hasTag_ = false;
    Mp3EncoderTag tag_;
    int64_t leadingSamples_ = 0;
    int64_t lengthSamples_ = 0;
};

}  // namespace platform
