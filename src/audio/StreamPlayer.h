#pragma once

#include "audio/PlaybackStream.h"
#include "platform/AudioDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The program's music player: brings up the audio output, opens MP3 streams from memory and
// plays one of them at a time on its single channel. Every operation is called from the main
// thread; the samples are produced on the device's thread.
//
// Bringing it up goes in steps that can each fail: versionSupported, selectOutput,
// selectDriver, init, enableSpectrum. close takes everything down again and may be called in
// any state.
class StreamPlayer {
public:
    static constexpr int kNoChannel = -1;
    static constexpr int kNoStream = 0;

    StreamPlayer() = default;
    ~StreamPlayer();
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    // True when the audio layer underneath is new enough for what the player asks of it.
    bool versionSupported() const;
    // Asks for more than any audio layer offers: how a test meets a layer that is too old.
    void requireNewerLayer() { newerLayerRequired_ = true; }
    bool selectOutput();
    bool selectDriver(int outputIndex);
    // Opens the output at mixRate, paused; a stream plays at its own rate.
    bool init(int mixRate);
    // Turns the output level meter on or off; fails before init.
    bool enableSpectrum(bool active);
    void close();

    // The data must stay alive until closeStream. Returns a stream handle, or kNoStream.
    int openStream(const unsigned char* data, size_t size);
    // True when the last openStream failed because no decoder of the system takes MP3, not
    // because of the data.
    bool decoderMissing() const { return decoderMissing_; }
    // Returns the channel the stream plays on, or kNoChannel.
    int playStream(int stream, bool startPaused);
    void setPaused(int channel, bool paused);
    void stopStream(int stream);
    void closeStream(int stream);
    void setStreamTime(int stream, int32_t milliseconds);
    int32_t streamTime(int stream) const;

    bool isInitialised() const { return device_.isOpen(); }
    // True once the output has gone away while playing; the streams' time still runs, on the
    // wall clock.
    bool outputLost() const { return device_.outputLost(); }
    // Rate and channels the output runs at now.
    int outputRate() const { return device_.rate(); }
    // Peak of the last buffer played, 0 to 1, while the spectrum is on.
    float outputLevel() const { return outputLevel_.load(std::memory_order_relaxed); }

private:
    static constexpr int kMusicChannel = 0;

    static void fill(void* self, int16_t* samples, int frameCount);
    static int bufferFramesFor(int rate);
    bool openOutput(int rate);
    bool isOpenStream(int stream) const;
    void measureLevel(const int16_t* samples, int frameCount);

    platform::AudioDevice device_;
    PlaybackStream stream_;
    int streamHandle_ = kNoStream;
    int nextStreamHandle_ = 1;
    int outputIndex_ = platform::AudioDevice::kDefaultOutput;
    bool newerLayerRequired_ = false;
    bool layerStarted_ = false;
    bool outputChosen_ = false;
    bool decoderMissing_ = false;
    // Changed only under the device lock; read by the device's thread.
    bool streamActive_ = false;
    std::atomic<bool> spectrumActive_{false};
    std::atomic<float> outputLevel_{0.0f};
};
