#include "platform/AudioDevice.h"

#include <SDL.h>

namespace platform {

namespace {

constexpr int kBytesPerSample = 2;
// The layer converts any rate to the hardware's since this release.
constexpr int kMinimumMajor = 2;
constexpr int kMinimumMinor = 0;
constexpr int kMinimumPatch = 7;

constexpr int versionNumber(int major, int minor, int patch) { return major * 10000 + minor * 100 + patch; }

const char* outputName(int index) {
    if (index == AudioDevice::kDefaultOutput) {
        return nullptr;  // the system's default output
    }
    return SDL_GetAudioDeviceName(index - 1, 0);
}

}  // namespace

struct AudioDevice::Backend {
    static void pull(void* self, uint8_t* stream, int byteCount);

    SDL_AudioDeviceID id = 0;
    int channels = 0;
    AudioFillFunction fill = nullptr;
    void* user = nullptr;
};

void AudioDevice::Backend::pull(void* self, uint8_t* stream, int byteCount) {
    const Backend* backend = static_cast<const Backend*>(self);
    const int frameCount = byteCount / (kBytesPerSample * backend->channels);
    backend->fill(backend->user, reinterpret_cast<int16_t*>(stream), frameCount);
}

bool AudioDevice::layerSupported() {
    SDL_version version;
    SDL_GetVersion(&version);
    return versionNumber(version.major, version.minor, version.patch) >=
           versionNumber(kMinimumMajor, kMinimumMinor, kMinimumPatch);
}

bool AudioDevice::startLayer() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

void AudioDevice::stopLayer() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

bool AudioDevice::hasOutput(int index) {
    if (SDL_GetCurrentAudioDriver() == nullptr) {
        return false;
    }
    if (index == kDefaultOutput) {
        return true;
    }
    return index > 0 && index <= SDL_GetNumAudioDevices(0);
}

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() { close(); }

bool AudioDevice::open(int outputIndex, int rate, int channels, int bufferFrames, AudioFillFunction fill,
                       void* user) {
    close();
    auto backend = std::make_unique<Backend>();
    backend->channels = channels;
    backend->fill = fill;
    backend->user = user;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(channels);
    wanted.samples = static_cast<Uint16>(bufferFrames);
    wanted.callback = &Backend::pull;
    wanted.userdata = backend.get();
    SDL_AudioSpec obtained{};
    // No changes allowed: the layer converts to the hardware's format, so the fill function
    // always produces exactly the rate and channels asked for.
    backend->id = SDL_OpenAudioDevice(outputName(outputIndex), 0, &wanted, &obtained, 0);
    if (backend->id == 0) {
        return false;
    }
    rate_ = rate;
    channels_ = channels;
    bufferFrames_ = obtained.samples;
    backend_ = std::move(backend);
    return true;
}

void AudioDevice::close() {
    if (backend_ == nullptr) {
        return;
    }
    SDL_CloseAudioDevice(backend_->id);
    backend_.reset();
    rate_ = 0;
    channels_ = 0;
    bufferFrames_ = 0;
}

void AudioDevice::setPaused(bool paused) {
    if (backend_ != nullptr) {
        SDL_PauseAudioDevice(backend_->id, paused ? 1 : 0);
    }
}

void AudioDevice::discardQueued() {}

void AudioDevice::lock() {
    if (backend_ != nullptr) {
        SDL_LockAudioDevice(backend_->id);
    }
}

void AudioDevice::unlock() {
    if (backend_ != nullptr) {
        SDL_UnlockAudioDevice(backend_->id);
    }
}

// The layer asks for the next buffer as the one before starts to play.
int AudioDevice::latencyFrames() const { return bufferFrames_; }

// A lost output is stopped for good; the layer goes on calling the fill function at the
// output's pace.
bool AudioDevice::outputLost() const {
    return backend_ != nullptr && SDL_GetAudioDeviceStatus(backend_->id) == SDL_AUDIO_STOPPED;
}

}  // namespace platform
