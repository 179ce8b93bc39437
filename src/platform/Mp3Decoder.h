#pragma once

#include "audio/Mp3FrameIndex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class Mp3DecoderBackend;

// Decodes an MP3 file held in memory to interleaved 16-bit stereo at the file's own rate, with
// the platform's decoder. The whole stream is indexed on open, so the length is exact, a read
// from the start gives exactly that many frames, and every seek lands on the sample asked
// for; encoder delay and padding are removed. After open, reading and seeking allocate
// nothing, so both may run on the audio thread.
class Mp3Decoder {
public:
    static constexpr int kChannels = 2;

    // Why the last open failed: the data is no MP3 music, or the system has no decoder that
    // takes it (a Windows edition without the MP3 codec).
    enum class OpenFailure { None, NotMp3, NoDecoder };

    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // data must outlive the decoder (or the next close).
    bool open(const unsigned char* data, size_t size);
    void close();
    bool isOpen() const { return backend_ != nullptr; }
    // Why the last open failed, in words for a log; empty after one that succeeded.
    const std::string& error() const { return error_; }
    OpenFailure openFailure() const { return openFailure_; }

    int rate() const { return rate_; }
    int64_t lengthFrames() const { return lengthFrames_; }

    // A frame before the start goes to the start, one past the end to the end.
    bool seek(int64_t frame);
    // Returns the frames written; fewer than asked only at the end of the stream or where the
    // platform's decoder stops short of it.
    int read(int16_t* samples, int frameCount);

private:
    bool fail(OpenFailure failure, const std::string& why);

    Mp3FrameIndex index_;  // the backend reads it: declared first, destroyed last
    std::unique_ptr<Mp3DecoderBackend> backend_;
    std::string error_;
    OpenFailure openFailure_ = OpenFailure::None;
    int rate_ = 0;
    int64_t lengthFrames_ = 0;
    int64_t position_ = 0;
};

}  // namespace platform
