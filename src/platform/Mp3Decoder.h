#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Decodes an MP3 file held in memory to interleaved 16-bit stereo at the file's own rate, with
// the platform's decoder. The whole stream is indexed on open, so the length is exact and
// every seek lands on the sample asked for; encoder delay and padding are removed. After
// open, reading and seeking allocate nothing, so both may run on the audio thread.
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
    OpenFailure openFailure() const { return openFailure_; }

    int rate() const { return rate_; }
    int64_t lengthFrames() const { return lengthFrames_; }

    bool seek(int64_t frame);
    // Returns the frames written; fewer than asked only at the end of the stream or on a
    // broken frame that cannot be skipped.
    int read(int16_t* samples, int frameCount);

private:
    struct Backend;

    std::unique_ptr<Backend> backend_;
    int rate_ = 0;
    int64_t lengthFrames_ = 0;
    OpenFailure openFailure_ = OpenFailure::None;
};

}  // namespace platform
