#include "platform/AudioDevice.h"

#include <emscripten/emscripten.h>

#include <vector>

#include "platform/web/PageCalls.h"

namespace platform {

namespace {

// Where the page's thread both draws and fills (no audio worklet), Web Audio asks for whole
// buffers of a power of two between these sizes; a large one rides out slow frames. The
// worklet's pieces are smaller than the smallest.
constexpr int kSmallestPageBuffer = 4096;
constexpr int kLargestPageBuffer = 16384;

int pageBufferFrames(int wanted) {
    int frames = kSmallestPageBuffer;
    while (frames < wanted && frames < kLargestPageBuffer) {
        frames *= 2;
    }
    return frames;
}

// Filled on the page's main thread between frames: there is no thread to lock against.
struct PageAudio {
    AudioFillFunction fill = nullptr;
    void* user = nullptr;
    std::vector<int16_t> samples;
};

}  // namespace

struct AudioDevice::Backend {
    PageAudio audio;
};

// Web Audio is part of every browser that runs WebAssembly.
bool AudioDevice::layerSupported() { return true; }

bool AudioDevice::startLayer() { return true; }

void AudioDevice::stopLayer() {}

bool AudioDevice::hasOutput(int index) { return index == kDefaultOutput; }

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() { close(); }

// One device at a time: the page keeps one audio context, made at the rate asked for so that
// nothing is resampled on the way.
bool AudioDevice::open(int outputIndex, int rate, int channels, int bufferFrames, AudioFillFunction fill,
                       void* user) {
    close();
    if (outputIndex != kDefaultOutput) {
        return false;
    }
    auto backend = std::make_unique<Backend>();
    PageAudio& audio = backend->audio;
    audio.fill = fill;
    audio.user = user;
    const int frames = pageBufferFrames(bufferFrames);
    audio.samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    if (kovaro_page_audio_open(&audio, rate, channels, frames, audio.samples.data()) == 0) {
        return false;
    }
    rate_ = rate;
    channels_ = channels;
    bufferFrames_ = frames;
    backend_ = std::move(backend);
    return true;
}

void AudioDevice::close() {
    if (backend_ == nullptr) {
        return;
    }
    kovaro_page_audio_close();
    backend_.reset();
    rate_ = 0;
    channels_ = 0;
    bufferFrames_ = 0;
}

void AudioDevice::setPaused(bool paused) {
    if (backend_ != nullptr) {
        kovaro_page_audio_pause(paused ? 1 : 0);
    }
}

// The page renders far ahead of the output on the audio thread, to ride out slow frames.
void AudioDevice::discardQueued() {
    if (backend_ != nullptr) {
        kovaro_page_audio_flush();
    }
}

void AudioDevice::lock() {}

void AudioDevice::unlock() {}

// What the page has handed to the output and the output has not yet played: it renders ahead.
int AudioDevice::latencyFrames() const { return backend_ != nullptr ? kovaro_page_audio_latency() : 0; }

// Lost once the browser has closed the context. One held back until the viewer's click is not:
// the page asks for that click, and the sound starts then; meanwhile the page's timer pulls the
// fills at the output's pace, as for a lost output.
bool AudioDevice::outputLost() const { return backend_ != nullptr && kovaro_page_audio_lost() != 0; }

}  // namespace platform

// The page asks for the next buffer; the samples land in the device's own buffer, which the
// page reads.
extern "C" EMSCRIPTEN_KEEPALIVE void kovaro_audio_pull(void* device, int frameCount) {
    auto* const audio = static_cast<platform::PageAudio*>(device);
    audio->fill(audio->user, audio->samples.data(), frameCount);
}
