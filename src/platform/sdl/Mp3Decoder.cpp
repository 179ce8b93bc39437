#include "platform/Mp3Decoder.h"

#include <mpg123.h>

#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr int kBytesPerFrame = Mp3Decoder::kChannels * static_cast<int>(sizeof(int16_t));
// A read that makes no progress this many times in a row is at a frame it cannot get past.
constexpr int kMaxStalledReads = 8;
// A layer III frame may take its data from the bit reservoir of several frames before it, at
// low bit rates up to about ten; decoding this many first makes every seek sample-exact.
constexpr long kSeekPreframes = 12;

// The in-memory file as the decoder reads it.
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

}  // namespace

// libmpg123 with gapless decoding: it reads the encoder's delay and padding itself.
struct Mp3Decoder::Backend {
    ~Backend();

    bool start(const unsigned char* data, size_t size);
    bool fixOutputFormat();

    mpg123_handle* handle = nullptr;
    MemorySource source;
    int rate = 0;
};

Mp3Decoder::Backend::~Backend() {
    if (handle != nullptr) {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
}

bool Mp3Decoder::Backend::start(const unsigned char* data, size_t size) {
    mpg123_init();  // a no-op on current libraries, required by old ones
    int error = MPG123_OK;
    handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) {
        return false;
    }
    source = MemorySource{data, size, 0};
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_STEREO,
                 0.0);
    mpg123_param(handle, MPG123_PREFRAMES, kSeekPreframes, 0.0);
    return mpg123_replace_reader_handle(handle, &readSource, &seekSource, nullptr) == MPG123_OK &&
           mpg123_open_handle(handle, &source) == MPG123_OK && fixOutputFormat() &&
           mpg123_scan(handle) == MPG123_OK;
}

bool Mp3Decoder::Backend::fixOutputFormat() {
    long fileRate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle, &fileRate, &channels, &encoding) != MPG123_OK || fileRate <= 0) {
        return false;
    }
    // One format for the whole stream: the file's rate, stereo, 16 bits.
    mpg123_format_none(handle);
    if (mpg123_format(handle, fileRate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        return false;
    }
    rate = static_cast<int>(fileRate);
    return true;
}

Mp3Decoder::Mp3Decoder() = default;

Mp3Decoder::~Mp3Decoder() {
    close();
}

// The library decodes every MP3 it is linked with; only its missing handle means no decoder.
bool Mp3Decoder::open(const unsigned char* data, size_t size) {
    close();
    openFailure_ = OpenFailure::NotMp3;
    if (data == nullptr || size == 0) {
        return false;
    }
    auto backend = std::make_unique<Backend>();
    if (!backend->start(data, size)) {
        if (backend->handle == nullptr) {
            openFailure_ = OpenFailure::NoDecoder;
        }
        return false;
    }
    const off_t length = mpg123_length(backend->handle);
    if (length <= 0) {
        return false;
    }
    rate_ = backend->rate;
    lengthFrames_ = length;
    backend_ = std::move(backend);
    if (!seek(0)) {
        close();
        return false;
    }
    openFailure_ = OpenFailure::None;
    return true;
}

void Mp3Decoder::close() {
    backend_.reset();
    rate_ = 0;
    lengthFrames_ = 0;
}

bool Mp3Decoder::seek(int64_t frame) {
    if (backend_ == nullptr) {
        return false;
    }
    return mpg123_seek(backend_->handle, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

int Mp3Decoder::read(int16_t* samples, int frameCount) {
    if (backend_ == nullptr) {
        return 0;
    }
    unsigned char* out = reinterpret_cast<unsigned char*>(samples);
    const size_t wanted = static_cast<size_t>(frameCount) * kBytesPerFrame;
    size_t filled = 0;
    int stalled = 0;
    while (filled < wanted && stalled < kMaxStalledReads) {
        size_t done = 0;
        const int result = mpg123_read(backend_->handle, out + filled, wanted - filled, &done);
        filled += done;
        if (result == MPG123_DONE) {
            break;
        }
        const bool progressing = done > 0 || result == MPG123_NEW_FORMAT;
        stalled = progressing ? 0 : stalled + 1;
    }
    return static_cast<int>(filled / kBytesPerFrame);
}

}  // namespace platform
