#include "audio/Music.h"

#include "audio/Sound.h"
#include "diag/Log.h"

#include <cstdio>

namespace {

constexpr int kCodeCannotOpen = 2;
constexpr int kCodeCannotPlay = 8;
constexpr const char* kErrorColour = "#ff0000";
constexpr const char* kSoundDisabledNotice = "Can't load file: Sound suppor disabled";

StreamPlayer* player() {
    return gSound != nullptr ? &gSound->player() : nullptr;
}

void logCode(Log* log, int code) {
    if (log != nullptr) {
        log->writeToLog(code, kErrorColour);
    }
}

bool readWholeFile(std::FILE* file, std::vector<unsigned char>& buffer) {
    if (std::fseek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const long length = std::ftell(file);
    if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    buffer.resize(static_cast<size_t>(length));
    return std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size();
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
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        logCode(log, kCodeCannotOpen);
        if (player() != nullptr) {
            player()->close();
        }
        return false;
    }
    const bool read = readWholeFile(file, fileBuffer_);
    std::fclose(file);
    if (read && player() != nullptr) {
        stream_ = player()->openStream(fileBuffer_.data(), fileBuffer_.size());
    }
    if (stream_ == StreamPlayer::kNoStream) {
        logCode(log, kCodeCannotOpen);
        return false;
    }
    kind_ = kStreamLoaded;
    return true;
}

void Music::play(Log* log) {
    if (!Sound::isEnabled() || kind_ != kStreamLoaded) {
        return;
    }
    channel_ = player() != nullptr ? player()->playStream(stream_, true)
                                   : StreamPlayer::kNoChannel;
    if (channel_ != StreamPlayer::kNoChannel) {
        player()->setPaused(channel_, false);
    } else {
        logCode(log, kCodeCannotPlay);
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
    fileBuffer_.clear();
    fileBuffer_.shrink_to_fit();
}

int32_t Music::getPosition() const {
    return hasStream() ? player()->streamTime(stream_) : 0;
}

void Music::setPosition(int32_t milliseconds) {
    if (hasStream()) {
        player()->setStreamTime(stream_, milliseconds);
    }
}

bool Music::hasStream() const {
    return Sound::isEnabled() && kind_ == kStreamLoaded && stream_ != StreamPlayer::kNoStream &&
           player() != nullptr;
}
