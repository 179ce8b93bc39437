#include "platform/Mp3Decoder.h"

#include "platform/web/PageCalls.h"

namespace platform {

// The browser decodes only asynchronously, so the page decodes the music while the program
// downloads, at the file's own rate, and holds the samples; a file the page has not decoded
// cannot be opened. The browser trims the encoder's delay and padding itself.
struct Mp3Decoder::Backend {
    int64_t frame = 0;
};

Mp3Decoder::Mp3Decoder() = default;

Mp3Decoder::~Mp3Decoder() { close(); }

bool Mp3Decoder::open(const unsigned char* data, size_t size) {
    close();
    const int rate = kovaro_page_music_open(data, static_cast<int>(size));
    if (rate <= 0) {
        return false;
    }
    backend_ = std::make_unique<Backend>();
    rate_ = rate;
    lengthFrames_ = static_cast<int64_t>(kovaro_page_music_length());
    return true;
}

void Mp3Decoder::close() {
    if (backend_ == nullptr) {
        return;
    }
    kovaro_page_music_close();
    backend_.reset();
    rate_ = 0;
    lengthFrames_ = 0;
}

bool Mp3Decoder::seek(int64_t frame) {
    if (backend_ == nullptr || frame < 0 || frame > lengthFrames_) {
        return false;
    }
    backend_->frame = frame;
    return true;
}

int Mp3Decoder::read(int16_t* samples, int frameCount) {
    if (backend_ == nullptr) {
        return 0;
    }
    const int written =
        kovaro_page_music_read(samples, static_cast<double>(backend_->frame), frameCount);
    backend_->frame += written;
    return written;
}

}  // namespace platform
