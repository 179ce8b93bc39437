#include "platform/AudioDevice.h"

#include <SDL.h>

namespace platform {

namespace {

constexpr int kBytesPerSample = 2;

const char* outputName(int index) {
    if (index == AudioDevice::kDefaultOutput) {
        return nullptr;  // the system's default output
    }
    return SDL_GetAudioDeviceName(index - 1, 0);
}

}  // namespace

int AudioDevice::runtimeVersion() {
    SDL_version version;
    SDL_GetVersion(&version);
    return versionNumber(version.major, version.minor, version.patch);
}

bool AudioDevice::startLayer() {
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void AudioDevice::stopLayer() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::hasOutput(int index) {
    if (SDL_GetCurrentAudioDriver() == nullptr) {
        return false;
    }
    if (index == kDefaultOutput) {
        return true;
    }
    return index > 0 && index <= SDL_GetNumAudioDevices(0);
}

AudioDevice::~AudioDevice() {
    close();
}

bool AudioDevice::open(int outputIndex, int rate, int channels, int bufferFrames,
                       AudioFillFunction fill, void* user) {
    close();
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = static_cast<Uint16>(bufferFrames);
    wanted.callback = &AudioDevice::pull;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: the layer converts to the hardware's format, so the fill function
    // always produces exactly the rate and channels asked for.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(outputName(outputIndex), 0, &wanted,
                                                     &obtained, 0);
    if (id == 0) {
        return false;
    }
    fill_ = fill;
    user_ = user;
    rate_ = rate;
    channels_ = channels;
    bufferFrames_ = obtained.samples;
    id_ = id;
    return true;
}

void AudioDevice::close() {
    if (id_ == 0) {
        return;
    }
    SDL_CloseAudioDevice(id_);
    id_ = 0;
    rate_ = 0;
    channels_ = 0;
    bufferFrames_ = 0;
    fill_ = nullptr;
    user_ = nullptr;
}

void AudioDevice::setPaused(bool paused) {
    if (id_ != 0) {
        SDL_PauseAudioDevice(id_, paused ? 1 : 0);
    }
}

void AudioDevice::lock() {
    if (id_ != 0) {
        SDL_LockAudioDevice(id_);
    }
}

void AudioDevice::unlock() {
    if (id_ != 0) {
        SDL_UnlockAudioDevice(id_);
    }
}

void AudioDevice::pull(void* self, uint8_t* stream, int byteCount) {
    const AudioDevice* device = static_cast<const AudioDevice*>(self);
    const int frameCount = byteCount / (kBytesPerSample * device->channels_);
    device->fill_(device->user_, reinterpret_cast<int16_t*>(stream), frameCount);
}

}  // namespace platform
