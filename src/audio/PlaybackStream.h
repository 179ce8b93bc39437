#pragma once

#include "platform/Mp3Decoder.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The music as the audio device plays it. The device's thread pulls decoded samples through
// render(); the main thread seeks and asks what is heard now, and neither waits for the other:
// seeks are handed over through atomics and the position through a sequence-locked snapshot.
//
// The position is what the listener hears: the frame being rendered minus the frames the
// device still holds, continued between renders along a clock that is gently pulled towards
// each new render, so that frequent readings advance evenly instead of in steps of a buffer.
class PlaybackStream {
public:
    static constexpr int kChannels = platform::Mp3Decoder::kChannels;

    PlaybackStream() = default;
    PlaybackStream(const PlaybackStream&) = delete;
    PlaybackStream& operator=(const PlaybackStream&) = delete;

    // Neither may run while render() can be called.
    bool open(const unsigned char* data, size_t size);
    void close();

    bool isOpen() const { return decoder_.isOpen(); }
    // Why the last open failed.
    platform::Mp3Decoder::OpenFailure openFailure() const { return decoder_.openFailure(); }
    int rate() const { return decoder_.rate(); }
    int64_t lengthFrames() const { return decoder_.lengthFrames(); }

    // Main thread.
    void setLatencyFrames(int frames);
    void setRunning(bool running, int64_t nowNanoseconds);
    // Before the start clamps to the start, past the end to the end; heard at the next render.
    void seekTo(int32_t milliseconds);
    int32_t positionAt(int64_t nowNanoseconds) const;

    // Audio thread: the next frameCount frames, silence past the end of the music.
    void render(int16_t* samples, int frameCount, int64_t nowNanoseconds);

private:
    struct Snapshot {
        uint32_t seekSerial = 0;
        double anchorFrame = 0.0;
        int64_t anchorNanoseconds = 0;
        double framesPerNanosecond = 0.0;
        int64_t floorFrame = 0;
        int64_t ceilingFrame = 0;
        bool valid = false;
    };

    void takeSeek(uint32_t serial);
    void declick(int16_t* samples, int frameCount);
    void rememberLastFrame(const int16_t* samples, int frameCount);
    void updateAnchor(int64_t firstFrame, int64_t nowNanoseconds, bool restart);
    void publish(const Snapshot& snapshot);
    Snapshot readSnapshot() const;
    int32_t framesToMilliseconds(int64_t frame) const;

    platform::Mp3Decoder decoder_;

    // Main thread to audio thread.
    std::atomic<uint32_t> seekSerial_{0};
    std::atomic<int64_t> seekFrame_{0};
    std::atomic<bool> reanchor_{false};
    std::atomic<int> latencyFrames_{0};

    // Audio thread to main thread, guarded by the sequence number (odd while writing).
    std::atomic<uint32_t> sequence_{0};
    std::atomic<uint32_t> sharedSeekSerial_{0};
    std::atomic<double> sharedAnchorFrame_{0.0};
    std::atomic<int64_t> sharedAnchorNanoseconds_{0};
    std::atomic<double> sharedFramesPerNanosecond_{0.0};
    std::atomic<int64_t> sharedFloorFrame_{0};
    std::atomic<int64_t> sharedCeilingFrame_{0};
    std::atomic<bool> sharedValid_{false};

    // Audio thread only.
    uint32_t handledSeekSerial_ = 0;
    int64_t streamFrame_ = 0;
    int64_t floorFrame_ = 0;
    Snapshot anchor_;
    int declickLength_ = 0;
    int declickLeft_ = 0;
    int16_t declickFrom_[kChannels] = {};
    int16_t lastFrame_[kChannels] = {};

    // Main thread only.
    int32_t requestedMilliseconds_ = 0;
    int32_t frozenMilliseconds_ = 0;
    int64_t resumedNanoseconds_ = 0;
    bool running_ = false;
};
