#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class AudioBackend;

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

    // True when the audio layer the program runs with can do all that is asked of it here.
    static bool layerSupported();

    // Brings up (and takes down) the audio layer; nested calls are counted.
    static bool startLayer();
    static void stopLayer();
    // True when the output index names an output of the running layer.
    static bool hasOutput(int index);

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the output paused; fill is first called once the device is unpaused. False, with
    // the device closed, for a rate, channel count or buffer size that is not positive or for no
    // fill function.
    bool open(int outputIndex, int rate, int channels, int bufferFrames, AudioFillFunction fill, void* user);
    void close();
    bool isOpen() const { return backend_ != nullptr; }

    void setPaused(bool paused);
    // Drops what was handed to the device and is not yet heard, so that the next fill is heard
    // next: a seek is heard at once. Only a device that holds much in front of the output does
    // anything here; the others hold a buffer or two.
    void discardQueued();
    // Keeps the fill function from running until unlock; hold it only for a few assignments.
    void lock();
    void unlock();

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    int bufferFrames() const { return bufferFrames_; }
    // Frames handed to the device that are not yet heard when the fill function is called;
    // inside the fill function, the frames in front of the ones it is filling.
    int latencyFrames() const;
    // True once the output has gone away while open (unplugged, or dropped by a display-mode
    // switch). The fill function is still called, at the pace the output would have played,
    // and what it fills is dropped: a clock that follows the samples keeps running.
    bool outputLost() const;

private:
    std::unique_ptr<AudioBackend> backend_;
    int rate_ = 0;
    int channels_ = 0;
    int bufferFrames_ = 0;
};

}  // namespace platform
