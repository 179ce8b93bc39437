#pragma once

#include <cstddef>
#include <cstdint>

struct mpg123_handle_struct;

// Decodes an MP3 file held in memory to interleaved 16-bit stereo at the file's own rate.
// The whole stream is scanned on open, so the length is exact and every seek lands on the
// sample asked for; encoder delay and padding are removed. After open, reading and seeking
// allocate nothing, so both may run on the audio thread.
class Mp3Decoder {
public:
    static constexpr int kChannels = 2;

    Mp3Decoder() = default;
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // data must outlive the decoder (or the next close).
    bool open(const unsigned char* data, size_t size);
    void close();
    bool isOpen() const { return handle_ != nullptr; }

    int rate() const { return rate_; }
    int64_t lengthFrames() const { return lengthFrames_; }

    bool seek(int64_t frame);
    // Returns the frames written; fewer than asked only at the end of the stream or on a
    // broken frame that cannot be skipped.
    int read(int16_t* samples, int frameCount);

    // The in-memory file as the decoder reads it.
    struct MemorySource {
        const unsigned char* data = nullptr;
        size_t size = 0;
        size_t position = 0;
    };

private:
    bool fixOutputFormat();

    mpg123_handle_struct* handle_ = nullptr;
    MemorySource source_;
    int rate_ = 0;
    int64_t lengthFrames_ = 0;
};
