#include "audio/Mp3Decoder.h"

#include <mpg123.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kBytesPerFrame = Mp3Decoder::kChannels * static_cast<int>(sizeof(int16_t));
// A read that makes no progress this many times in a row is at a frame it cannot get past.
constexpr int kMaxStalledReads = 8;
// A layer III frame may take its data from the bit reservoir of several frames before it, at
// low bit rates up to about ten; decoding this many first makes every seek sample-exact.
constexpr long kSeekPreframes = 12;

mpg123_ssize_t readSource(void* source, void* buffer, size_t byteCount) {
    Mp3Decoder::MemorySource* memory = static_cast<Mp3Decoder::MemorySource*>(source);
    const size_t left = memory->size - memory->position;
    const size_t count = byteCount < left ? byteCount : left;
    std::memcpy(buffer, memory->data + memory->position, count);
    memory->position += count;
    return static_cast<mpg123_ssize_t>(count);
}

off_t seekSource(void* source, off_t offset, int whence) {
    Mp3Decoder::MemorySource* memory = static_cast<Mp3Decoder::MemorySource*>(source);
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

Mp3Decoder::~Mp3Decoder() {
    close();
}

bool Mp3Decoder::open(const unsigned char* data, size_t size) {
    close();
    if (data == nullptr || size == 0) {
        return false;
    }
    mpg123_init();  // a no-op on current libraries, required by old ones
    int error = MPG123_OK;
    handle_ = mpg123_new(nullptr, &error);
    if (handle_ == nullptr) {
        return false;
    }
    source_ = MemorySource{data, size, 0};
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS | MPG123_FORCE_STEREO,
                 0.0);
    mpg123_param(handle_, MPG123_PREFRAMES, kSeekPreframes, 0.0);
    if (mpg123_replace_reader_handle(handle_, &readSource, &seekSource,
                                     nullptr) != MPG123_OK ||
        mpg123_open_handle(handle_, &source_) != MPG123_OK || !fixOutputFormat() ||
        mpg123_scan(handle_) != MPG123_OK) {
        close();
        return false;
    }
    const off_t length = mpg123_length(handle_);
    if (length <= 0 || !seek(0)) {
        close();
        return false;
    }
    lengthFrames_ = length;
    return true;
}

bool Mp3Decoder::fixOutputFormat() {
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        return false;
    }
    // One format for the whole stream: the file's rate, stereo, 16 bits.
    mpg123_format_none(handle_);
    if (mpg123_format(handle_, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK) {
        return false;
    }
    rate_ = static_cast<int>(rate);
    return true;
}

void Mp3Decoder::close() {
    if (handle_ != nullptr) {
        mpg123_close(handle_);
        mpg123_delete(handle_);
        handle_ = nullptr;
    }
    source_ = MemorySource{};
    rate_ = 0;
    lengthFrames_ = 0;
}

bool Mp3Decoder::seek(int64_t frame) {
    if (handle_ == nullptr) {
        return false;
    }
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

int Mp3Decoder::read(int16_t* samples, int frameCount) {
    if (handle_ == nullptr) {
        return 0;
    }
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
