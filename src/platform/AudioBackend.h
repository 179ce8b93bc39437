#pragma once

#include <memory>

#include "platform/AudioDevice.h"

namespace platform {

// What the audio device asks of the system's output. The device has checked it before a
// backend sees it: a positive rate, channel count and buffer size, and a fill function.
struct AudioRequest {
    int outputIndex = AudioDevice::kDefaultOutput;
    int rate = 0;
    int channels = 0;
    int bufferFrames = 0;
    AudioFillFunction fill = nullptr;
    void* user = nullptr;
};

// One open output of the system, the part of an audio device that each backend writes; the
// output closes when destroyed. The device keeps the rest (its state and the checks of what a
// caller asks), so that every backend behaves alike there.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Frames per fill: what was asked, or what the system made of it.
    virtual int bufferFrames() const = 0;
    virtual void setPaused(bool paused) = 0;
    // Only an output that holds much in front of what is heard has anything to drop.
    virtual void discardQueued() {}
    // Only an output that fills on a thread of its own has anything to lock.
    virtual void lock() {}
    virtual void unlock() {}
    virtual int latencyFrames() const = 0;
    virtual bool outputLost() const = 0;
};

// Each backend defines these: the audio layer of its system, and the output it opens (null when
// the system cannot open it).
bool audioLayerSupported();
bool startAudioLayer();
void stopAudioLayer();
bool audioLayerHasOutput(int index);
std::unique_ptr<AudioBackend> openAudioBackend(const AudioRequest& request);

}  // namespace platform
