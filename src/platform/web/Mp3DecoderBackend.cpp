#include "platform/Mp3DecoderBackend.h"

#include "platform/web/PageCalls.h"

#include <algorithm>

namespace platform {

namespace {

// The browser decodes only asynchronously, so the page decodes the music while the program
// downloads, at the file's own rate, and holds the samples; a file the page has not decoded
// cannot be opened. The browser has already cut the encoder's delay and padding, so its first
// sample is the index's first sample of music.
class PageMusicBackend : public Mp3DecoderBackend {
public:
    explicit PageMusicBackend(int64_t leadingSamples)
        : leadingSamples_(leadingSamples) {}
    ~PageMusicBackend() override { kovaro_page_music_close(); }

    bool seek(int64_t decodedFrame) override {
        pageFrame_ = std::max<int64_t>(decodedFrame - leadingSamples_, 0);
        return true;
    }

    int read(int16_t* samples, int frameCount) override {
        const int written = kovaro_page_music_read(samples, static_cast<double>(pageFrame_), frameCount);
        pageFrame_ += written;
        return written;
    }

private:
    const int64_t leadingSamples_;
    int64_t pageFrame_ = 0;
};

}  // namespace

std::unique_ptr<Mp3DecoderBackend> Mp3DecoderBackend::create(const unsigned char* data,
                                                             const Mp3FrameIndex& index, std::string& error) {
    const Mp3FrameIndex::Frame& last = index.frames().back();
    const size_t musicBytes = last.offset + static_cast<size_t>(last.bytes);
    if (kovaro_page_music_open(data, static_cast<int>(musicBytes)) <= 0) {
        error = "the page has not decoded this file";
        return nullptr;
    }
    return std::make_unique<PageMusicBackend>(index.leadingSamples());
}

}  // namespace platform
