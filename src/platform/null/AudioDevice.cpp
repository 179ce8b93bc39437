#include "platform/AudioDevice.h"

// No sound system: there is no audio layer to start and no output to open, so the demo plays
// without music as it does on a machine without a sound card.
namespace platform {

struct AudioDevice::Backend {};

bool AudioDevice::layerSupported() { return true; }

bool AudioDevice::startLayer() { return false; }

void AudioDevice::stopLayer() {}

bool AudioDevice::hasOutput(int) { return false; }

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() = default;

bool AudioDevice::open(int, int, int, int, AudioFillFunction, void*) { return false; }

void AudioDevice::close() {}

void AudioDevice::setPaused(bool) {}

void AudioDevice::discardQueued() {}

void AudioDevice::lock() {}

void AudioDevice::unlock() {}

int AudioDevice::latencyFrames() const { return 0; }

bool AudioDevice::outputLost() const { return false; }

}  // namespace platform
