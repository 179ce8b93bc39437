#include "platform/AudioBackend.h"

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

class SdlAudioBackend final : public AudioBackend {
public:
    explicit SdlAudioBackend(const AudioRequest& request)
        : channels_(request.channels),
          fill_(request.fill),
          user_(request.user) {}
    ~SdlAudioBackend() override;

    bool open(const AudioRequest& request);

    int bufferFrames() const override { return bufferFrames_; }
    void setPaused(bool paused) override { SDL_PauseAudioDevice(id_, paused ? 1 : 0); }
    void lock() override { SDL_LockAudioDevice(id_); }
    void unlock() override { SDL_UnlockAudioDevice(id_); }
    // The layer asks for the next buffer as the one before starts to play.
    int latencyFrames() const override { return bufferFrames_; }
    // A lost output is stopped for good; the layer goes on calling the fill function at the
    // output's pace.
    bool outputLost() const override { return SDL_GetAudioDeviceStatus(id_) == SDL_AUDIO_STOPPED; }

private:
    static void pull(void* self, uint8_t* stream, int byteCount);

    SDL_AudioDeviceID id_ = 0;
    const int channels_;
    const AudioFillFunction fill_;
    void* const user_;
    int bufferFrames_ = 0;
};

SdlAudioBackend::~SdlAudioBackend() {
    if (id_ != 0) {
        SDL_CloseAudioDevice(id_);
    }
}

bool SdlAudioBackend::open(const AudioRequest& request) {
    SDL_AudioSpec wanted{};
    wanted.freq = request.rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = static_cast<Uint8>(request.channels);
    wanted.samples = static_cast<Uint16>(request.bufferFrames);
    wanted.callback = &SdlAudioBackend::pull;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: the layer converts to the hardware's format, so the fill function
    // always produces exactly the rate and channels asked for.
    id_ = SDL_OpenAudioDevice(outputName(request.outputIndex), 0, &wanted, &obtained, 0);
    bufferFrames_ = obtained.samples;
    return id_ != 0;
}

void SdlAudioBackend::pull(void* self, uint8_t* stream, int byteCount) {
    const SdlAudioBackend* backend = static_cast<const SdlAudioBackend*>(self);
    const int frameCount = byteCount / (kBytesPerSample * backend->channels_);
    backend->fill_(backend->user_, reinterpret_cast<int16_t*>(stream), frameCount);
}

}  // namespace

bool audioLayerSupported() {
    SDL_version version;
    SDL_GetVersion(&version);
    return versionNumber(version.major, version.minor, version.patch) >=
           versionNumber(kMinimumMajor, kMinimumMinor, kMinimumPatch);
}

bool startAudioLayer() { return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0; }

void stopAudioLayer() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

bool audioLayerHasOutput(int index) {
    if (SDL_GetCurrentAudioDriver() == nullptr) {
        return false;
    }
    if (index == AudioDevice::kDefaultOutput) {
        return true;
    }
    return index > 0 && index <= SDL_GetNumAudioDevices(0);
}

std::unique_ptr<AudioBackend> openAudioBackend(const AudioRequest& request) {
    auto backend = std::make_unique<SdlAudioBackend>(request);
    if (!backend->open(request)) {
        return nullptr;
    }
    return backend;
}

}  // namespace platform
