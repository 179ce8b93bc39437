#include "platform/AudioBackend.h"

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

// One output at a time: the page keeps one audio context, made at the rate asked for so that
// nothing is resampled on the way.
class PageAudioBackend final : public AudioBackend {
public:
    ~PageAudioBackend() override;

    bool open(const AudioRequest& request);

    int bufferFrames() const override { return bufferFrames_; }
    void setPaused(bool paused) override { kovaro_page_audio_pause(paused ? 1 : 0); }
    // The page renders far ahead of the output on the audio thread, to ride out slow frames.
    void discardQueued() override { kovaro_page_audio_flush(); }
    // What the page has handed to the output and the output has not yet played: it renders
    // ahead.
    int latencyFrames() const override { return kovaro_page_audio_latency(); }
    // Lost once the browser has closed the context. One held back until the viewer's click is
    // not: the page asks for that click, and the sound starts then; meanwhile the page's timer
    // pulls the fills at the output's pace, as for a lost output.
    bool outputLost() const override { return kovaro_page_audio_lost() != 0; }

private:
    PageAudio audio_;
    int bufferFrames_ = 0;
    bool opened_ = false;
};

PageAudioBackend::~PageAudioBackend() {
    if (opened_) {
        kovaro_page_audio_close();
    }
}

bool PageAudioBackend::open(const AudioRequest& request) {
    audio_.fill = request.fill;
    audio_.user = request.user;
    bufferFrames_ = pageBufferFrames(request.bufferFrames);
    audio_.samples.resize(static_cast<size_t>(bufferFrames_) * static_cast<size_t>(request.channels));
    opened_ = kovaro_page_audio_open(&audio_, request.rate, request.channels, bufferFrames_,
                                     audio_.samples.data()) != 0;
    return opened_;
}

}  // namespace

// Web Audio is part of every browser that runs WebAssembly.
bool audioLayerSupported() { return true; }

bool startAudioLayer() { return true; }

void stopAudioLayer() {}

bool audioLayerHasOutput(int index) { return index == AudioDevice::kDefaultOutput; }

std::unique_ptr<AudioBackend> openAudioBackend(const AudioRequest& request) {
    if (request.outputIndex != AudioDevice::kDefaultOutput) {
        return nullptr;
    }
    auto backend = std::make_unique<PageAudioBackend>();
    if (!backend->open(request)) {
        return nullptr;
    }
    return backend;
}

}  // namespace platform

// The page asks for the next buffer; the samples land in the output's own buffer, which the
// page reads.
extern "C" EMSCRIPTEN_KEEPALIVE void kovaro_audio_pull(void* device, int frameCount) {
    auto* const audio = static_cast<platform::PageAudio*>(device);
    audio->fill(audio->user, audio->samples.data(), frameCount);
}
