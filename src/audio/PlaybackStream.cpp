/*
 * Fills the audio device's buffers with decoded music and works out, between buffers, which moment
 * of it is being heard. render() applies a waiting seek, decodes, fades over the join and
 * publishes an anchor: a frame, the time it belongs to and a speed. positionAt() extends that
 * anchor to the time it is given. Seeks travel the other way as a frame and a serial number, and
 * the serial inside the anchor tells the main thread whether its latest seek has been rendered.
 */
#include "audio/PlaybackStream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

constexpr double kNanosecondsPerSecond = 1e9;
constexpr int64_t kMillisecondsPerSecond = 1000;
// A seek fades from the last sample played into the new place over this long: no click.
constexpr int kDeclickMilliseconds = 5;
// Further than this from the device's own word, the clock jumps instead of catching up.
constexpr double kMaxDriftSeconds = 0.25;
// A smaller difference is made up over this long, by running at most kMaxRateCorrection
// faster or slower.
constexpr double kCatchUpSeconds = 0.5;
constexpr double kMaxRateCorrection = 0.05;

}  // namespace

bool PlaybackStream::open(const unsigned char* data, size_t size) {
    close();
    if (!decoder_.open(data, size)) {
        return false;
    }
    // Rounded down to whole frames: 44100 * 5 / 1000 gives 220.
    declickLength_ = static_cast<int>(decoder_.rate() * kDeclickMilliseconds / kMillisecondsPerSecond);
    return true;
}

void PlaybackStream::close() {
    decoder_.close();
    seekSerial_.store(0);
    seekFrame_.store(0);
    reanchor_.store(false);
    // While the snapshot is invalid, positionAt() answers with requestedMilliseconds_, which is 0
    // after a close.
    publish(Snapshot{});
    handledSeekSerial_ = 0;
    streamFrame_ = 0;
    floorFrame_ = 0;
    anchor_ = Snapshot{};
    declickLeft_ = 0;
    std::fill(std::begin(lastFrame_), std::end(lastFrame_), 0);
    requestedMilliseconds_ = 0;
    frozenMilliseconds_ = 0;
    resumedNanoseconds_ = 0;
    running_ = false;
}

void PlaybackStream::setLatencyFrames(int frames) { latencyFrames_.store(frames, std::memory_order_relaxed); }

void PlaybackStream::setRunning(bool running, int64_t nowNanoseconds) {
    if (running == running_) {
        return;
    }
    if (running) {
        // Anchors older than this moment date from before the pause, so positionAt() keeps the
        // frozen position until a newer one arrives. The flag makes the next render start its
        // clock afresh instead of counting the pause as playing time.
        resumedNanoseconds_ = nowNanoseconds;
        reanchor_.store(true, std::memory_order_release);
    } else {
        // Taken while running_ is still true; otherwise positionAt() would return the previous
        // frozen value.
        frozenMilliseconds_ = positionAt(nowNanoseconds);
    }
    running_ = running;
}

void PlaybackStream::seekTo(int32_t milliseconds) {
    if (!isOpen()) {
        return;
    }
    // At 44100 Hz, 1001 ms is 44144.1 frames: frame 44145 converts back to 1001, while 44144 would
    // give 1000.
    const int64_t wanted = std::max<int64_t>(milliseconds, 0);
    // Rounded up, so that the frame converts back to exactly the milliseconds asked for.
    int64_t frame = (wanted * rate() + kMillisecondsPerSecond - 1) / kMillisecondsPerSecond;
    frame = std::min(frame, lengthFrames());
    requestedMilliseconds_ = std::min(static_cast<int32_t>(wanted), framesToMilliseconds(frame));
    // The frame goes first: the release on the serial pairs with the acquire in render(), so a
    // render that sees the new serial also sees its frame.
    seekFrame_.store(frame, std::memory_order_relaxed);
    seekSerial_.fetch_add(1, std::memory_order_release);
}

int32_t PlaybackStream::positionAt(int64_t nowNanoseconds) const {
    if (!isOpen()) {
        return 0;
    }
    const Snapshot heard = readSnapshot();
    if (!heard.valid || heard.seekSerial != seekSerial_.load(std::memory_order_relaxed)) {
        return requestedMilliseconds_;  // nothing rendered since the start or the last seek
    }
    // Tested after the seek serial, so that a seek made while paused shows at once in place of the
    // frozen position.
    if (!running_ || heard.anchorNanoseconds < resumedNanoseconds_) {
        return frozenMilliseconds_;
    }
    const double elapsed = static_cast<double>(nowNanoseconds - heard.anchorNanoseconds);
    const double frame = heard.anchorFrame + elapsed * heard.framesPerNanosecond;
    const int64_t whole = static_cast<int64_t>(std::floor(frame));
    // With 1024 frames queued in the device, the first render anchors at frame -1024; the floor
    // reports 0 until the music itself is reached.
    return framesToMilliseconds(std::clamp(whole, heard.floorFrame, heard.ceilingFrame));
}

void PlaybackStream::render(int16_t* samples, int frameCount, int64_t nowNanoseconds) {
    const uint32_t serial = seekSerial_.load(std::memory_order_acquire);
    bool restart = !anchor_.valid || reanchor_.exchange(false, std::memory_order_acquire);
    if (serial != handledSeekSerial_) {
        takeSeek(serial);
        restart = true;
    }
    const int64_t firstFrame = streamFrame_;
    const int decoded = decoder_.read(samples, frameCount);
    std::memset(samples + static_cast<size_t>(decoded) * kChannels, 0,
                static_cast<size_t>(frameCount - decoded) * kChannels * sizeof(int16_t));
    // The fade runs after the silence is filled in, so it also covers a seek to the end. The last
    // frame is remembered after the fade, because that is what the device received.
    declick(samples, frameCount);
    rememberLastFrame(samples, frameCount);
    streamFrame_ += decoded;
    updateAnchor(firstFrame, nowNanoseconds, restart);
}

void PlaybackStream::takeSeek(uint32_t serial) {
    // A seek made since the serial was read may already show its frame here. Its serial is still
    // unhandled, so the next render seeks again.
    const int64_t target = seekFrame_.load(std::memory_order_relaxed);
    handledSeekSerial_ = serial;
    if (decoder_.seek(target)) {
        streamFrame_ = target;
    }
    floorFrame_ = streamFrame_;
    std::copy(std::begin(lastFrame_), std::end(lastFrame_), std::begin(declickFrom_));
    declickLeft_ = declickLength_;
}

void PlaybackStream::declick(int16_t* samples, int frameCount) {
    const int frames = std::min(frameCount, declickLeft_);
    for (int i = 0; i < frames; ++i) {
        // Steps carry over between buffers: with a length of 220 and buffers of 100 frames, the
        // second buffer begins at step 101. Weights run from 1/221 to 220/221, so the mix stays
        // within the 16-bit range.
        const int step = declickLength_ - declickLeft_ + i + 1;
        const float weight = static_cast<float>(step) / static_cast<float>(declickLength_ + 1);
        for (int channel = 0; channel < kChannels; ++channel) {
            int16_t& sample = samples[i * kChannels + channel];
            const float mixed = declickFrom_[channel] * (1.0f - weight) + sample * weight;
            sample = static_cast<int16_t>(std::lround(mixed));
        }
    }
    declickLeft_ -= frames;
}

void PlaybackStream::rememberLastFrame(const int16_t* samples, int frameCount) {
    if (frameCount > 0) {
        std::copy_n(samples + static_cast<size_t>(frameCount - 1) * kChannels, kChannels, lastFrame_);
    }
}

void PlaybackStream::updateAnchor(int64_t firstFrame, int64_t nowNanoseconds, bool restart) {
    const double framesPerNanosecond = rate() / kNanosecondsPerSecond;
    // What starts to be heard now: the device still holds its latency in front of firstFrame.
    const double heardNow = static_cast<double>(firstFrame - latencyFrames_.load(std::memory_order_relaxed));
    double rateFactor = 1.0;
    double anchorFrame = heardNow;
    if (!restart) {
        const double elapsed = static_cast<double>(nowNanoseconds - anchor_.anchorNanoseconds);
        const double predicted = anchor_.anchorFrame + elapsed * anchor_.framesPerNanosecond;
        const double drift = heardNow - predicted;
        // Staying on the predicted line avoids a jump; only the speed changes. At 44100 Hz a drift
        // of 441 frames runs the clock 2% fast (441 / 22050), and beyond 11025 frames the clock
        // takes heardNow instead.
        if (std::fabs(drift) <= rate() * kMaxDriftSeconds) {
            anchorFrame = predicted;
            rateFactor +=
                std::clamp(drift / (rate() * kCatchUpSeconds), -kMaxRateCorrection, kMaxRateCorrection);
        }
    }
    anchor_.seekSerial = handledSeekSerial_;
    anchor_.anchorFrame = anchorFrame;
    anchor_.anchorNanoseconds = nowNanoseconds;
    anchor_.framesPerNanosecond = framesPerNanosecond * rateFactor;
    anchor_.floorFrame = floorFrame_;
    anchor_.ceilingFrame = std::max(streamFrame_, floorFrame_);
    anchor_.valid = true;
    publish(anchor_);
}

// Writes the fields between an odd and the next even sequence number. The fence keeps them from
// showing before the odd number, the final release store keeps the even number from showing before
// them. This holds for one writer at a time, so close() may publish only while render() cannot
// run.
void PlaybackStream::publish(const Snapshot& snapshot) {
    const uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    sharedSeekSerial_.store(snapshot.seekSerial, std::memory_order_relaxed);
    sharedAnchorFrame_.store(snapshot.anchorFrame, std::memory_order_relaxed);
    sharedAnchorNanoseconds_.store(snapshot.anchorNanoseconds, std::memory_order_relaxed);
    sharedFramesPerNanosecond_.store(snapshot.framesPerNanosecond, std::memory_order_relaxed);
    sharedFloorFrame_.store(snapshot.floorFrame, std::memory_order_relaxed);
    sharedCeilingFrame_.store(snapshot.ceilingFrame, std::memory_order_relaxed);
    sharedValid_.store(snapshot.valid, std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
}

PlaybackStream::Snapshot PlaybackStream::readSnapshot() const {
    for (;;) {
        const uint32_t before = sequence_.load(std::memory_order_acquire);
        if ((before & 1u) != 0) {
            std::this_thread::yield();  // the audio thread is mid-write; it takes microseconds
            continue;
        }
        Snapshot snapshot;
        snapshot.seekSerial = sharedSeekSerial_.load(std::memory_order_relaxed);
        snapshot.anchorFrame = sharedAnchorFrame_.load(std::memory_order_relaxed);
        snapshot.anchorNanoseconds = sharedAnchorNanoseconds_.load(std::memory_order_relaxed);
        snapshot.framesPerNanosecond = sharedFramesPerNanosecond_.load(std::memory_order_relaxed);
        snapshot.floorFrame = sharedFloorFrame_.load(std::memory_order_relaxed);
        snapshot.ceilingFrame = sharedCeilingFrame_.load(std::memory_order_relaxed);
        snapshot.valid = sharedValid_.load(std::memory_order_relaxed);
        // Keeps the second look at the sequence behind the field reads; an unchanged number then
        // means the fields belong to one write.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == before) {
            return snapshot;
        }
    }
}

// The 64-bit product matters: 32 bits would overflow after some 48 seconds at 44100 Hz. Callers
// check isOpen() first, since rate() is the divisor.
int32_t PlaybackStream::framesToMilliseconds(int64_t frame) const {
    return static_cast<int32_t>(frame * kMillisecondsPerSecond / rate());
}
