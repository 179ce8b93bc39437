/*
 * Checks requests and keeps the format of the open output, while a backend object does the
 * playing. The backend pointer is the open state: without one, control calls do nothing and
 * queries give 0 or false.
 */
#include "platform/AudioDevice.h"

#include "platform/AudioBackend.h"

namespace platform {

namespace {

// A backend never sees what no system could play, nor a device without a fill function.
bool isPlayable(const AudioRequest& request) {
    return request.rate > 0 && request.channels > 0 && request.bufferFrames > 0 && request.fill != nullptr;
}

}  // namespace

bool AudioDevice::layerSupported() { return audioLayerSupported(); }

bool AudioDevice::startLayer() { return startAudioLayer(); }

void AudioDevice::stopLayer() { stopAudioLayer(); }

bool AudioDevice::hasOutput(int index) { return audioLayerHasOutput(index); }

// Defined here, as is the destructor, because the header only forward-declares AudioBackend and
// unique_ptr needs the complete type to delete it.
AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() { close(); }

bool AudioDevice::open(int outputIndex, int rate, int channels, int bufferFrames, AudioFillFunction fill,
                       void* user) {
    // The old output goes first, so a failed open also leaves the device closed, with rate,
    // channels and buffer size at 0.
    close();
    const AudioRequest request{outputIndex, rate, channels, bufferFrames, fill, user};
    if (!isPlayable(request)) {
        return false;
    }
    backend_ = openAudioBackend(request);
    if (backend_ == nullptr) {
        return false;
    }
    rate_ = rate;
    channels_ = channels;
    // Taken from the backend, since the size it settles on may differ from the one requested.
    bufferFrames_ = backend_->bufferFrames();
    return true;
}

void AudioDevice::close() {
    backend_.reset();
    rate_ = 0;
    channels_ = 0;
    bufferFrames_ = 0;
}

// A call on a closed device is not remembered for the next open.
void AudioDevice::setPaused(bool paused) {
    if (backend_ != nullptr) {
        backend_->setPaused(paused);
    }
}

void AudioDevice::discardQueued() {
    if (backend_ != nullptr) {
        backend_->discardQueued();
    }
}

void AudioDevice::lock() {
    if (backend_ != nullptr) {
        backend_->lock();
    }
}

void AudioDevice::unlock() {
    if (backend_ != nullptr) {
        backend_->unlock();
    }
}

int AudioDevice::latencyFrames() const { return backend_ != nullptr ? backend_->latencyFrames() : 0; }

bool AudioDevice::outputLost() const { return backend_ != nullptr && backend_->outputLost(); }

}  // namespace platform
