/*
 * Presents a decoded MP3 as music only, hiding the encoder's delay and padding from callers. The
 * index finds the frames and the trim, the backend decodes, and positions here count from the
 * first music sample. Until an open succeeds, seeking fails and reading gives 0 frames.
 */
#include "platform/Mp3Decoder.h"

#include "platform/Mp3DecoderBackend.h"

#include <algorithm>

namespace platform {

Mp3Decoder::Mp3Decoder() = default;

Mp3Decoder::~Mp3Decoder() { close(); }

bool Mp3Decoder::open(const unsigned char* data, size_t size) {
    // The old backend reads index_, so it must be gone before build() overwrites the index.
    close();
    error_.clear();
    openFailure_ = OpenFailure::None;
    if (data == nullptr || size == 0) {
        return fail(OpenFailure::NotMp3, "the file is empty");
    }
    if (!index_.build(data, size)) {
        return fail(OpenFailure::NotMp3, "no MPEG audio layer III frames in the file");
    }
    if (index_.lengthSamples() <= 0) {
        return fail(OpenFailure::NotMp3, "the encoder's delay and padding leave no music");
    }
    std::string why;
    backend_ = Mp3DecoderBackend::create(data, index_, why);
    if (backend_ == nullptr) {
        // Frames the index accepts are MP3: a platform decoder that refuses them is none for it.
        return fail(OpenFailure::NoDecoder, why);
    }
    rate_ = index_.format().rate;
    lengthFrames_ = index_.lengthSamples();
    // The backend counts from the first decoded sample, so this first seek is what skips the
    // leading samples.
    if (!seek(0)) {
        return fail(OpenFailure::NoDecoder, "the decoder cannot go to the start of the music");
    }
    return true;
}

bool Mp3Decoder::fail(OpenFailure failure, const std::string& why) {
    // close() leaves error_ and openFailure_ alone, so the reason outlives it.
    close();
    openFailure_ = failure;
    error_ = why;
    return false;
}

void Mp3Decoder::close() {
    backend_.reset();
    rate_ = 0;
    lengthFrames_ = 0;
    position_ = 0;
}

bool Mp3Decoder::seek(int64_t frame) {
    if (backend_ == nullptr) {
        return false;
    }
    const int64_t target = std::clamp<int64_t>(frame, 0, lengthFrames_);
    if (!backend_->seek(target + index_.leadingSamples())) {
        return false;
    }
    position_ = target;
    return true;
}

int Mp3Decoder::read(int16_t* samples, int frameCount) {
    if (backend_ == nullptr || frameCount <= 0) {
        return 0;
    }
    // Stops before the padding: at position 900 of 1000, a request for 512 gives 100.
    const int wanted = static_cast<int>(std::min<int64_t>(frameCount, lengthFrames_ - position_));
    if (wanted <= 0) {
        return 0;
    }
    const int written = backend_->read(samples, wanted);
    position_ += written;
    return written;
}

}  // namespace platform
