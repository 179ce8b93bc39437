#pragma once

#include "audio/Mp3EncoderTag.h"
#include "audio/Mp3FrameHeader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Where every whole frame of music lies in an MP3 file held in memory, and which of the
// decoded samples are the music: a decoder's output starts with the encoder's delay and its
// own, and ends with the encoder's padding. The length comes from the frames that exist; the
// encoder tag only decides the trimming: when it gives delay and padding and the file holds at
// least the frames it counts, the delay is cut from the start and the padding from the end
// (never more than was decoded); a file cut short of its count is played whole, untrimmed.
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

    // The frames of music; encoder tag frames (the first one's, and those of files joined
    // after it) are not among them.
    const std::vector<Frame>& frames() const { return frames_; }
    // The format of the first frame; frames of another format are left out.
    const Mp3FrameHeader& format() const { return format_; }
    bool hasEncoderTag() const { return hasTag_; }
    const Mp3EncoderTag& encoderTag() const { return tag_; }

    // Decoded samples (per channel) before the music starts.
    int64_t leadingSamples() const { return leadingSamples_; }
    // Samples of music after those.
    int64_t lengthSamples() const { return lengthSamples_; }
    // Frames to decode and drop before the frame a seek lands in, so that it decodes as in a
    // read from the start: enough to hold the bit reservoir's reach for the frames whose
    // output the sought one overlaps.
    int seekRunUpFrames() const { return seekRunUpFrames_; }
    // A frame of silence in the stream's format, to follow the last frame: a decoder that
    // gives up a frame only once it sees the next one's header then gives up the last.
    std::vector<unsigned char> silentFrameAfterTheLast(const unsigned char* data) const;
    // Positions at which the last build tried to read a frame header: the work it did.
    size_t headersTried() const { return headersTried_; }

private:
    static size_t skipLeadingTags(const unsigned char* data, size_t size);
    bool headerAt(const unsigned char* data, size_t size, size_t offset, Mp3FrameHeader& header);
    bool chained(const unsigned char* data, size_t size, size_t offset, const Mp3FrameHeader& header);
    bool candidateAt(const unsigned char* data, size_t size, size_t offset, Mp3FrameHeader& header);
    size_t findChained(const unsigned char* data, size_t size, size_t from, size_t to);
    size_t findFrame(const unsigned char* data, size_t size, size_t from);
    void trimToMusic();
    void measureSeekRunUp(size_t smallestMainData);

    std::vector<Frame> frames_;
    Mp3FrameHeader format_;
    bool hasTag_ = false;
    Mp3EncoderTag tag_;
    int64_t leadingSamples_ = 0;
    int64_t lengthSamples_ = 0;
    int seekRunUpFrames_ = 0;
    size_t headersTried_ = 0;
};
