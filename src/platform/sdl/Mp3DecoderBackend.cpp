#include "platform/Mp3DecoderBackend.h"

#include "platform/Mp3Decoder.h"

#include <mpg123.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr int kBytesPerFrame = Mp3Decoder::kChannels * static_cast<int>(sizeof(int16_t));
// A read that makes no progress this many times in a row is at a frame it cannot get past.
constexpr int kMaxStalledReads = 8;

// The stream as the decoder reads it, from memory.
struct MemorySource {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

mpg123_ssize_t readSource(void* source, void* buffer, size_t byteCount) {
    MemorySource* memory = static_cast<MemorySource*>(source);
    const size_t left = memory->size - memory->position;
    const size_t count = byteCount < left ? byteCount : left;
    std::memcpy(buffer, memory->data + memory->position, count);
    memory->position += count;
    return static_cast<mpg123_ssize_t>(count);
}

off_t seekSource(void* source, off_t offset, int whence) {
    MemorySource* memory = static_cast<MemorySource*>(source);
    off_t base = 0;
    if (whence == SEEK_CUR) {
        base = static_cast<off_t>(memory->position);
    } else if (whence == SEEK_END) {
        base = static_cast<off_t>(memory->size);
    } else if (whence != SEEK_SET) {
        return -1;
    }
    const off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(memory->size)) {
        return -1;
    }
    memory->position = static_cast<size_t>(target);
    return target;
}

// libmpg123, given only the frames of the index, back to back: no tags, no garbage, nothing
// it could read differently from the index (a frame count, a resync elsewhere); a silent frame
// after them, as it decodes no lone first frame without a header after it. It then
// decodes every sample of every frame, and finds every frame start through its own scan of
// that stream; its seeks decode as many frames before the one sought as the index says.
class Mpg123Backend : public Mp3DecoderBackend {
public:
    ~Mpg123Backend() override;

    bool start(const unsigned char* data, const Mp3FrameIndex& index, std::string& error);
    bool seek(int64_t decodedFrame) override;
    int read(int16_t* samples, int frameCount) override;

private:
    bool fixOutputFormat(int rate);
    std::string lastError() const;

    std::vector<unsigned char> frames_;
    MemorySource source_;
    mpg123_handle* handle_ = nullptr;
};

Mpg123Backend::~Mpg123Backend() {
    if (handle_ != nullptr) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

bool Mpg123Backend::start(const unsigned char* data, const Mp3FrameIndex& index, std::string& error) {
    for (const Mp3FrameIndex::Frame& frame : index.frames()) {
        frames_.insert(frames_.end(), data + frame.offset, data + frame.offset + frame.bytes);
    }
    const std::vector<unsigned char> silence = index.silentFrameAfterTheLast(data);
    frames_.insert(frames_.end(), silence.begin(), silence.end());
    source_ = MemorySource{frames_.data(), frames_.size(), 0};

    mpg123_init();  // a no-op on current libraries, required by old ones
    int code = MPG123_OK;
    handle_ = mpg123_new(nullptr, &code);
    if (handle_ == nullptr) {
        error = std::string("libmpg123 cannot start: ") + mpg123_plain_strerror(code);
        return false;
    }
    mpg123_param(handle_, MPG123_ADD_FLAGS,
                 MPG123_QUIET | MPG123_FORCE_STEREO | MPG123_IGNORE_INFOFRAME | MPG123_IGNORE_STREAMLENGTH,
                 0.0);
    mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    mpg123_param(handle_, MPG123_PREFRAMES, index.seekRunUpFrames(), 0.0);
    const bool started =
        mpg123_replace_reader_handle(handle_, &readSource, &seekSource, nullptr) == MPG123_OK &&
        mpg123_open_handle(handle_, &source_) == MPG123_OK && fixOutputFormat(index.format().rate) &&
        mpg123_scan(handle_) == MPG123_OK;
    if (!started) {
        error = "libmpg123 cannot decode the file: " + lastError();
    }
    return started;
}

bool Mpg123Backend::fixOutputFormat(int rate) {
    long fileRate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &fileRate, &channels, &encoding) != MPG123_OK || fileRate != rate) {
        return false;
    }
    // One format for the whole stream: the file's rate, stereo, 16 bits.
    mpg123_format_none(handle_);
    return mpg123_format(handle_, fileRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) == MPG123_OK;
}

std::string Mpg123Backend::lastError() const { return mpg123_strerror(handle_); }

bool Mpg123Backend::seek(int64_t decodedFrame) {
    return mpg123_seek(handle_, static_cast<off_t>(decodedFrame), SEEK_SET) >= 0;
}

int Mpg123Backend::read(int16_t* samples, int frameCount) {
    unsigned char* out = reinterpret_cast<unsigned char*>(samples);
    const size_t wanted = static_cast<size_t>(frameCount) * kBytesPerFrame;
    size_t filled = 0;
    int stalled = 0;
    while (filled < wanted && stalled < kMaxStalledReads) {
        size_t done = 0;
        const int result = mpg123_read(handle_, out + filled, wanted - filled, &done);
        filled += done;
        if (result == MPG123_DONE) {
            break;
        }
        const bool progressing = done > 0 || result == MPG123_NEW_FORMAT;
        stalled = progressing ? 0 : stalled + 1;
    }
    return static_cast<int>(filled / kBytesPerFrame);
}

}  // namespace

std::unique_ptr<Mp3DecoderBackend> Mp3DecoderBackend::create(const unsigned char* data,
                                                             const Mp3FrameIndex& index, std::string& error) {
    auto backend = std::make_unique<Mpg123Backend>();
    if (!backend->start(data, index, error)) {
        return nullptr;
    }
    return backend;
}

}  // namespace platform
