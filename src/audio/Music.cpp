#include "audio/Music.h"

#include "audio/Sound.h"
#include "diag/Log.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

namespace {

constexpr int kCodeCannotOpen = 2;
constexpr int kCodeCannotPlay = 8;
constexpr const char* kErrorColour = "#ff0000";
constexpr const char* kSoundDisabledNotice = "Can't load file: Sound suppor disabled";
constexpr const char* kNoDecoderNotice = "No MP3 decoder on this system for %s: the demo plays without sound";
constexpr const char* kLostOutputNotice = "Sound output lost: the demo goes on without sound";
constexpr int kMessageSize = 256;

StreamPlayer* player() { return gSound != nullptr ? &gSound->player() : nullptr; }

void logCode(Log* log, int code) {
    if (log != nullptr) {
        log->writeToLog(code, kErrorColour);
    }
}

// A song is a few megabytes; a gigabyte is hours of music. Anything larger is refused before
// a byte is allocated, as is anything but a plain file: a folder reports an absurd length, and
// a pipe or device has none at all.
constexpr std::uintmax_t kLargestMusicFile = std::uintmax_t{1} << 30;

bool readWholeFile(const char* path, std::unique_ptr<unsigned char[]>& buffer, size_t& size) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error || length > kLargestMusicFile) {
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    buffer.reset(new (std::nothrow) unsigned char[static_cast<size_t>(length)]);
    size = static_cast<size_t>(length);
    const bool read = buffer != nullptr && std::fread(buffer.get(), 1, size, file) == size;
    std::fclose(file);
    if (!read) {
        buffer.reset();
        size = 0;
    }
    return read;
}

}  // namespace

bool Music::load(const char* path, Log* log) {
    if (!Sound::isEnabled()) {
        if (log != nullptr) {
            log->writeToLog(kSoundDisabledNotice);
        }
        return true;
    }
    free();  // a second load replaces the first music
    if (!readWholeFile(path, fileBuffer_, fileSize_)) {
        logCode(log, kCodeCannotOpen);
        if (player() != nullptr) {
            player()->close();
        }
        return false;
    }
    if (player() != nullptr) {
        stream_ = player()->openStream(fileBuffer_.get(), fileSize_);
    }
    if (stream_ == StreamPlayer::kNoStream) {
        if (player() != nullptr && player()->decoderMissing()) {
            goOnWithoutSound(path, log);
            return true;
        }
        logCode(log, kCodeCannotOpen);
        return false;
    }
    kind_ = kStreamLoaded;
    return true;
}

// The file is there and is music, but this system cannot decode it (a Windows edition without
// the MP3 codec): the demo is still worth watching, silent and on the timer.
void Music::goOnWithoutSound(const char* path, Log* log) {
    if (log != nullptr) {
        char message[kMessageSize] = {};
        std::snprintf(message, sizeof message, kNoDecoderNotice, path);
        log->writeToLog(message, kErrorColour);
    }
    free();
    Sound::setEnabled(false);
}

void Music::play(Log* log) {
    if (!Sound::isEnabled() || kind_ != kStreamLoaded) {
        return;
    }
    log_ = log;
    lostOutputReported_ = false;
    channel_ = player() != nullptr ? player()->playStream(stream_, true) : StreamPlayer::kNoChannel;
    if (channel_ != StreamPlayer::kNoChannel) {
        player()->setPaused(channel_, false);
    } else {
        // A clock that reads a position which never moves would freeze the demo: run on the
        // timer instead, as when the player cannot start.
        logCode(log, kCodeCannotPlay);
        Sound::setEnabled(false);
    }
}

void Music::stop() {
    if (Sound::isEnabled() && kind_ == kStreamLoaded && player() != nullptr) {
        player()->stopStream(stream_);
    }
}

void Music::free() {
    if (kind_ == kStreamLoaded && stream_ != StreamPlayer::kNoStream) {
        if (player() != nullptr) {
            player()->closeStream(stream_);
        }
        stream_ = StreamPlayer::kNoStream;
    }
    fileBuffer_.reset();
    fileSize_ = 0;
    log_ = nullptr;
}

int32_t Music::getPosition() const {
    if (!hasStream()) {
        return 0;
    }
    reportLostOutputOnce();
    return player()->streamTime(stream_);
}

void Music::setPosition(int32_t milliseconds) {
    if (hasStream()) {
        player()->setStreamTime(stream_, milliseconds);
    }
}

// Asked with every position, that is every frame, on the main thread, where the log is
// written; the output is lost on the device's thread.
void Music::reportLostOutputOnce() const {
    if (lostOutputReported_ || !player()->outputLost()) {
        return;
    }
    lostOutputReported_ = true;
    if (log_ != nullptr) {
        log_->writeToLog(kLostOutputNotice, kErrorColour);
    }
}

bool Music::hasStream() const {
    return Sound::isEnabled() && kind_ == kStreamLoaded && stream_ != StreamPlayer::kNoStream &&
           player() != nullptr;
}
