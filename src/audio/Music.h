#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class Log;

// The demo's music: the whole file read into memory and streamed from there by the sound
// service's player. While sound is off every operation but free does nothing, and the
// position is 0.
class Music {
public:
    Music() = default;
    // Freeing is explicit (free); destruction leaves everything as it is.
    ~Music() = default;
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;

    // Anything that cannot be read whole into memory (missing, a folder or other non-file, too
    // large to be a song, cut short while read) fails like a missing file, as does a file that
    // is no MP3 music. When the system has no decoder for the music, the reason is logged,
    // sound is turned off and the load succeeds: the demo runs on the timer.
    bool load(const char* path, Log* log);
    // Starts paused, then lets it go, so that playback begins from the first sample. When no
    // channel can be had, sound is turned off and the demo runs on the timer. Should the
    // output go away later, the loss is written to this log once, at the next position asked.
    void play(Log* log);
    void stop();
    void free();

    // What is heard now, in milliseconds from the start of the music; after the output is
    // lost, what would be heard.
    int32_t getPosition() const;
    // Before the start clamps to the start.
    void setPosition(int32_t milliseconds);

private:
    static constexpr int32_t kNothingLoaded = -1;
    static constexpr int32_t kStreamLoaded = 1;

    bool hasStream() const;
    void goOnWithoutSound(const char* path, Log* log);
    void reportLostOutputOnce() const;

    int32_t kind_ = kNothingLoaded;
    int stream_ = 0;
    std::unique_ptr<unsigned char[]> fileBuffer_;
    size_t fileSize_ = 0;
    int32_t channel_ = -1;
    Log* log_ = nullptr;  // the one play was given
    mutable bool lostOutputReported_ = false;
};

extern Music gMusic;
