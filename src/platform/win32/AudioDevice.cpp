#include "platform/AudioDevice.h"

// No sound output on Windows yet: the layer never starts, so the sound service logs why and
// the demo runs silent on its timer clock.
namespace platform {

int AudioDevice::runtimeVersion() { return 0; }

bool AudioDevice::startLayer() { return false; }

void AudioDevice::stopLayer() {}

bool AudioDevice::hasOutput(int) { return false; }

AudioDevice::~AudioDevice() { close(); }

bool AudioDevice::open(int, int, int, int, AudioFillFunction, void*) { return false; }

void AudioDevice::close() {}

void AudioDevice::setPaused(bool) {}

void AudioDevice::lock() {}

void AudioDevice::unlock() {}

void AudioDevice::pull(void*, uint8_t*, int) {}

}  // namespace platform
