#include "platform/AudioBackend.h"

#include "platform/win32/WaveOutWrite.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

constexpr int kBytesPerSample = 2;
// Buffers queued on the device at once: one being heard, the others waiting, so that a late
// wake-up of the filling thread never leaves the device without samples. Measured under Wine
// on two cores at a load average of 14 to 22, with the song decoded and two threads spinning
// like the frame loop, 30 s a run: four buffers of 23 ms (93 ms) ran dry 9 and 2 times, eight
// (186 ms) once and not at all. A seek is heard, and the clock moves on, once
// the queue has played, so it is kept no longer than that.
constexpr int kBufferCount = 8;
constexpr int64_t kMillisecondsPerSecond = 1000;
// The demo's frame loop never sleeps; on a machine with two cores and other work the thread
// that keeps the device fed must not wait behind it. It works for well under a millisecond
// per buffer, so it takes the processor from nothing for long.
constexpr int kFillerPriority = THREAD_PRIORITY_TIME_CRITICAL;

using SteadyClock = std::chrono::steady_clock;

std::atomic<win32::WaveOutWriteFunction> gWaveOutWrite{&waveOutWrite};

// waveOut plays the buffers it is given in order and signals an event as each one is done;
// a thread of ours waits for that event and refills the finished buffers through the fill
// function. The frames not yet heard are the frames written less the device's played
// position.
//
// A device that takes samples faster than its rate (a sink that discards them, as Wine's
// null sound card does) would run the music, and with it the demo, fast; so the thread never
// hands over more than the time since the start allows, plus the queue. A real device plays
// at its rate and never meets that limit.
//
// An output that refuses a buffer is gone for good (removed, or dropped by a display-mode
// switch). From then on the thread fills buffers at the pace the output would have played
// them and drops them, so that the music's position, the demo's clock, keeps to the wall
// clock and the demo still ends on time.
class WaveOutBackend final : public AudioBackend {
public:
    WaveOutBackend(AudioFillFunction fill, void* user)
        : fill(fill),
          user(user) {}
    ~WaveOutBackend() override;

    bool open(UINT deviceId, int rate, int channels, int bufferFrames);

    int bufferFrames() const override { return framesPerBuffer; }
    void setPaused(bool paused) override;
    void lock() override { mutex.lock(); }
    void unlock() override { mutex.unlock(); }
    int latencyFrames() const override { return latency.load(std::memory_order_relaxed); }
    bool outputLost() const override { return lost.load(); }

private:
    void run();
    // Milliseconds until the pace allows the next buffer; 0 when it is allowed now.
    DWORD refillFinished();
    DWORD fillWithoutOutput();
    void loseOutput();
    int64_t framesSinceResume() const;
    void resume();
    int64_t playedFrames();

    HWAVEOUT wave = nullptr;
    HANDLE wake = nullptr;
    std::thread filler;
    std::mutex mutex;
    std::atomic<bool> quitting{false};
    std::atomic<bool> lost{false};
    bool paused = true;  // under the mutex

    const AudioFillFunction fill;
    void* const user;
    int channels = 0;
    int framesPerBuffer = 0;
    std::vector<int16_t> samples;
    std::vector<int16_t> dropped;  // what is filled once the output is lost
    WAVEHDR headers[kBufferCount] = {};
    int preparedHeaders = 0;
    int nextHeader = 0;
    int64_t framesWritten = 0;
    int rate = 0;
    SteadyClock::time_point resumedAt;
    int64_t writtenAtResume = 0;
    uint32_t lastPosition = 0;
    int64_t played = 0;
    std::atomic<int> latency{0};
};

WaveOutBackend::~WaveOutBackend() {
    if (filler.joinable()) {
        quitting.store(true);
        SetEvent(wake);
        filler.join();
    }
    if (wave != nullptr) {
        waveOutReset(wave);  // hands every queued buffer back
        for (int i = 0; i < preparedHeaders; ++i) {
            waveOutUnprepareHeader(wave, &headers[i], sizeof(WAVEHDR));
        }
        waveOutClose(wave);
    }
    if (wake != nullptr) {
        CloseHandle(wake);
    }
}

bool WaveOutBackend::open(UINT deviceId, int rate, int channelCount, int frames) {
    channels = channelCount;
    framesPerBuffer = frames;
    this->rate = rate;
    wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (wake == nullptr) {
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = static_cast<DWORD>(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * kBytesPerSample);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (waveOutOpen(&wave, deviceId, &format, reinterpret_cast<DWORD_PTR>(wake), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR) {
        wave = nullptr;
        return false;
    }
    waveOutPause(wave);  // nothing plays before the first unpause
    const size_t bufferSamples = static_cast<size_t>(framesPerBuffer) * channels;
    samples.assign(bufferSamples * kBufferCount, 0);
    dropped.assign(bufferSamples, 0);
    for (int i = 0; i < kBufferCount; ++i) {
        headers[i].lpData = reinterpret_cast<LPSTR>(samples.data() + bufferSamples * i);
        headers[i].dwBufferLength = static_cast<DWORD>(bufferSamples * sizeof(int16_t));
        if (waveOutPrepareHeader(wave, &headers[i], sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            return false;
        }
        ++preparedHeaders;
    }
    filler = std::thread([this] { run(); });
    return true;
}

void WaveOutBackend::run() {
    DWORD timeout = INFINITE;
    SetThreadPriority(GetCurrentThread(), kFillerPriority);
    while (!quitting.load()) {
        WaitForSingleObject(wake, timeout);
        std::lock_guard<std::mutex> guard(mutex);
        timeout = INFINITE;
        if (!quitting.load() && !paused) {
            const DWORD wait = refillFinished();
            timeout = wait > 0 ? wait : INFINITE;
        }
    }
}

void WaveOutBackend::resume() {
    resumedAt = SteadyClock::now();
    writtenAtResume = framesWritten;
}

int64_t WaveOutBackend::framesSinceResume() const {
    const int64_t elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - resumedAt).count();
    return elapsed * rate / kMillisecondsPerSecond;
}

// In the order they were queued, every buffer the device no longer holds is filled anew, as
// far as the pace allows.
DWORD WaveOutBackend::refillFinished() {
    if (lost.load()) {
        return fillWithoutOutput();
    }
    while ((headers[nextHeader].dwFlags & WHDR_INQUEUE) == 0) {
        const int64_t allowed =
            writtenAtResume + framesSinceResume() + static_cast<int64_t>(kBufferCount) * framesPerBuffer;
        const int64_t ahead = framesWritten + framesPerBuffer - allowed;
        if (ahead > 0) {
            return static_cast<DWORD>(ahead * kMillisecondsPerSecond / rate + 1);
        }
        WAVEHDR& header = headers[nextHeader];
        latency.store(static_cast<int>(framesWritten - playedFrames()), std::memory_order_relaxed);
        fill(user, reinterpret_cast<int16_t*>(header.lpData), framesPerBuffer);
        header.dwFlags &= ~WHDR_DONE;
        if (gWaveOutWrite.load()(wave, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
            framesWritten += framesPerBuffer;  // filled, so gone by for the music
            loseOutput();
            return fillWithoutOutput();
        }
        framesWritten += framesPerBuffer;
        nextHeader = (nextHeader + 1) % kBufferCount;
    }
    return 0;
}

// The wall clock takes over where the output last said it was.
void WaveOutBackend::loseOutput() {
    const int64_t heard = std::min(playedFrames(), framesWritten);
    resumedAt = SteadyClock::now();
    writtenAtResume = heard;
    lost.store(true);
}

// A buffer is filled once the one before would have been heard, and counts as heard as it is
// filled.
DWORD WaveOutBackend::fillWithoutOutput() {
    for (;;) {
        const int64_t heard = writtenAtResume + framesSinceResume();
        if (framesWritten > heard) {
            return static_cast<DWORD>((framesWritten - heard) * kMillisecondsPerSecond / rate + 1);
        }
        latency.store(0, std::memory_order_relaxed);
        fill(user, dropped.data(), framesPerBuffer);
        framesWritten += framesPerBuffer;
    }
}

// The device counts in 32 bits; the difference of two readings stays right across a wrap.
int64_t WaveOutBackend::playedFrames() {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    if (waveOutGetPosition(wave, &time, sizeof(time)) != MMSYSERR_NOERROR) {
        return played;
    }
    uint32_t position = 0;
    if (time.wType == TIME_SAMPLES) {
        position = time.u.sample;
    } else if (time.wType == TIME_BYTES) {
        position = time.u.cb / static_cast<uint32_t>(channels * kBytesPerSample);
    } else {
        return played;
    }
    played += static_cast<uint32_t>(position - lastPosition);
    lastPosition = position;
    return played;
}

void WaveOutBackend::setPaused(bool paused) {
    {
        std::lock_guard<std::mutex> guard(mutex);
        if (paused == this->paused) {
            return;
        }
        this->paused = paused;
        if (paused) {
            waveOutPause(wave);
        } else {
            resume();
            waveOutRestart(wave);
        }
    }
    if (!paused) {
        SetEvent(wake);  // fills what is not queued yet
    }
}

}  // namespace

void win32::replaceWaveOutWrite(WaveOutWriteFunction write) {
    gWaveOutWrite.store(write != nullptr ? write : &waveOutWrite);
}

bool audioLayerSupported() {
    return true;  // waveOut does the same on every Windows version
}

bool startAudioLayer() {
    return true;  // waveOut needs no bringing up
}

void stopAudioLayer() {}

bool audioLayerHasOutput(int index) {
    const int outputs = static_cast<int>(waveOutGetNumDevs());
    if (index == AudioDevice::kDefaultOutput) {
        return outputs > 0;
    }
    return index > 0 && index <= outputs;
}

std::unique_ptr<AudioBackend> openAudioBackend(const AudioRequest& request) {
    auto backend = std::make_unique<WaveOutBackend>(request.fill, request.user);
    const UINT deviceId = request.outputIndex == AudioDevice::kDefaultOutput
                              ? WAVE_MAPPER
                              : static_cast<UINT>(request.outputIndex - 1);
    if (!backend->open(deviceId, request.rate, request.channels, request.bufferFrames)) {
        return nullptr;
    }
    return backend;
}

}  // namespace platform
