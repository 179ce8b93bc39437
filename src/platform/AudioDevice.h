#pragma once

#include <cstdint>

namespace platform {

// Fills frameCount frames of interleaved signed 16-bit samples. Runs on the device's own
// thread, with the device lock held.
using AudioFillFunction = void (*)(void* user, int16_t* samples, int frameCount);

// One audio output device. The device pulls samples through the fill function on a thread of
// its own; whatever rate is asked for is converted to what the hardware plays, so the caller
// always works in its own rate.
class AudioDevice {
public:
    // The default output of the system; further indices name the listed outputs.
    static constexpr int kDefaultOutput = 0;

    // major * 10000 + minor * 100 + patch of the audio layer the program runs with.
    static int runtimeVersion();
    static constexpr int versionNumber(int major, int minor, int patch) {
        return major * 10000 + minor * 100 + patch;
    }

    // Brings up (and takes down) the audio layer; nested calls are counted.
    static bool startLayer();
    static void stopLayer();
    // True when the output index names an output of the running layer.
    static bool hasOutput(int index);

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the output paused; fill is first called once the device is unpaused.
    bool open(int outputIndex, int rate, int channels, int bufferFrames, AudioFillFunction fill,
              void* user);
    void close();
    bool isOpen() const { return id_ != 0; }

    void setPaused(bool paused);
    // Keeps the fill function from running until unlock; hold it only for a few assignments.
    void lock();
    void unlock();

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    int bufferFrames() const { return bufferFrames_; }
    // Frames handed to the device that are not yet heard when the fill function is called.
    int latencyFrames() const { return bufferFrames_; }

private:
    static void pull(void* self, uint8_t* stream, int byteCount);

    uint32_t id_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    int bufferFrames_ = 0;
    AudioFillFunction fill_ = nullptr;
    void* user_ = nullptr;
};

}  // namespace platform
