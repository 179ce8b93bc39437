/*
 * Plays one MP3 stream at a time on one output device, addressed through an integer handle.
 * Start-up runs selectOutput(), selectDriver(), init(), each refusing when the step before it has
 * not succeeded; openStream() and playStream() then attach the music. The device calls fill() for
 * its buffers, which renders the stream, or silence when none is active, and can measure the peak.
 */
#include "audio/StreamPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Device buffers of about 20 ms: short enough for a responsive position, long enough to
// never starve on a busy machine.
constexpr int kBuffersPerSecond = 50;
constexpr int kSmallestBufferFrames = 256;
constexpr float kFullScale = 32768.0f;

// Renders and position queries are stamped by the same steady clock, so their times can be
// subtracted even if the system time is changed.
int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

StreamPlayer::~StreamPlayer() { close(); }

bool StreamPlayer::versionSupported() const {
    return !newerLayerRequired_ && platform::AudioDevice::layerSupported();
}

bool StreamPlayer::selectOutput() {
    if (!layerStarted_) {
        layerStarted_ = platform::AudioDevice::startLayer();
    }
    return layerStarted_;
}

bool StreamPlayer::selectDriver(int outputIndex) {
    if (!layerStarted_ || !platform::AudioDevice::hasOutput(outputIndex)) {
        return false;
    }
    outputIndex_ = outputIndex;
    outputChosen_ = true;
    return true;
}

bool StreamPlayer::init(int mixRate) { return outputChosen_ && openOutput(mixRate); }

bool StreamPlayer::enableSpectrum(bool active) {
    if (!device_.isOpen()) {
        return false;
    }
    spectrumActive_.store(active, std::memory_order_relaxed);
    outputLevel_.store(0.0f, std::memory_order_relaxed);
    return true;
}

void StreamPlayer::close() {
    // The stream goes before the device that plays it, and the device before its layer.
    // layerStarted_ keeps the layer from being stopped twice when the destructor follows an
    // explicit close.
    closeStream(streamHandle_);
    device_.close();
    if (layerStarted_) {
        platform::AudioDevice::stopLayer();
        layerStarted_ = false;
    }
    outputChosen_ = false;
    spectrumActive_.store(false, std::memory_order_relaxed);
}

int StreamPlayer::openStream(const unsigned char* data, size_t size) {
    decoderMissing_ = false;
    if (!device_.isOpen()) {
        return kNoStream;
    }
    closeStream(streamHandle_);
    if (!stream_.open(data, size)) {
        decoderMissing_ = stream_.openFailure() == platform::Mp3Decoder::OpenFailure::NoDecoder;
        return kNoStream;
    }
    // Numbers count up, so the handle of an earlier stream no longer matches and calls made with
    // it do nothing.
    streamHandle_ = nextStreamHandle_++;
    return streamHandle_;
}

int StreamPlayer::playStream(int stream, bool startPaused) {
    if (!isOpenStream(stream)) {
        return kNoChannel;
    }
    // fill() does no resampling, so music at 48000 Hz needs a device opened at 44100 to be opened
    // again at its own rate.
    if (device_.rate() != stream_.rate() && !openOutput(stream_.rate())) {
        return kNoChannel;
    }
    device_.lock();
    streamActive_ = true;
    device_.unlock();
    if (!startPaused) {
        setPaused(kMusicChannel, false);
    }
    return kMusicChannel;
}

void StreamPlayer::setPaused(int channel, bool paused) {
    if (channel != kMusicChannel || !streamActive_) {
        return;
    }
    if (paused) {
        device_.setPaused(true);  // returns once the fill function has finished
        stream_.setRunning(false, nowNanoseconds());
    } else {
        // Done before the device runs, so that the first buffer is stamped no earlier than the
        // resume time; positionAt() disregards older anchors.
        stream_.setRunning(true, nowNanoseconds());
        device_.setPaused(false);
    }
}

void StreamPlayer::stopStream(int stream) {
    if (isOpenStream(stream)) {
        setPaused(kMusicChannel, true);
    }
}

void StreamPlayer::closeStream(int stream) {
    if (!isOpenStream(stream)) {
        return;
    }
    // stream_.close() must not meet a running render(): the pause waits for fill() to finish, and
    // the cleared flag sends later calls to the silent branch.
    device_.setPaused(true);
    device_.lock();
    streamActive_ = false;
    device_.unlock();
    stream_.close();
    streamHandle_ = kNoStream;
}

void StreamPlayer::setStreamTime(int stream, int32_t milliseconds) {
    if (isOpenStream(stream)) {
        // The seek is posted before the queue is dropped; in the other order, a buffer rendered in
        // between would still hold music from the old place.
        stream_.seekTo(milliseconds);
        device_.discardQueued();
    }
}

int32_t StreamPlayer::streamTime(int stream) const {
    return isOpenStream(stream) ? stream_.positionAt(nowNanoseconds()) : 0;
}

bool StreamPlayer::isOpenStream(int stream) const { return stream != kNoStream && stream == streamHandle_; }

// Doubles the size until a buffer lasts at least a fiftieth of a second. At 44100 Hz, 512 * 50 is
// too little and 1024 * 50 is enough, giving 1024 frames or about 23 ms.
int StreamPlayer::bufferFramesFor(int rate) {
    int frames = kSmallestBufferFrames;
    while (frames * kBuffersPerSecond < rate) {
        frames *= 2;
    }
    return frames;
}

bool StreamPlayer::openOutput(int rate) {
    return device_.open(outputIndex_, rate, PlaybackStream::kChannels, bufferFramesFor(rate),
                        &StreamPlayer::fill, this);
}

void StreamPlayer::fill(void* self, int16_t* samples, int frameCount) {
    StreamPlayer* player = static_cast<StreamPlayer*>(self);
    if (player->streamActive_) {
        // Asked every time: a device may hold more or less in front of this buffer.
        player->stream_.setLatencyFrames(player->device_.latencyFrames());
        player->stream_.render(samples, frameCount, nowNanoseconds());
    } else {
        std::memset(samples, 0,
                    static_cast<size_t>(frameCount) * PlaybackStream::kChannels * sizeof(int16_t));
    }
    if (player->spectrumActive_.load(std::memory_order_relaxed)) {
        player->measureLevel(samples, frameCount);
    }
}

void StreamPlayer::measureLevel(const int16_t* samples, int frameCount) {
    int peak = 0;
    const int sampleCount = frameCount * PlaybackStream::kChannels;
    for (int i = 0; i < sampleCount; ++i) {
        // Widened to int because -32768 has no positive 16-bit counterpart; that sample gives a
        // level of exactly 1.0.
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    outputLevel_.store(static_cast<float>(peak) / kFullScale, std::memory_order_relaxed);
}
