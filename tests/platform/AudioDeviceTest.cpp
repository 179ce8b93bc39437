#include <gtest/gtest.h>

#include <cstdint>

#include "platform/AudioDevice.h"

using platform::AudioDevice;

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;

void silence(void*, int16_t* samples, int frameCount) {
    for (int i = 0; i < frameCount * kChannels; ++i) {
        samples[i] = 0;
    }
}

struct Request {
    const char* what;
    int rate;
    int channels;
    int bufferFrames;
    platform::AudioFillFunction fill;
};

// Each differs from a request that opens in one argument only.
constexpr Request kUnplayable[] = {
    {"no rate", 0, kChannels, kBufferFrames, &silence},
    {"a negative rate", -kRate, kChannels, kBufferFrames, &silence},
    {"no channels", kRate, 0, kBufferFrames, &silence},
    {"negative channels", kRate, -kChannels, kBufferFrames, &silence},
    {"an empty buffer", kRate, kChannels, 0, &silence},
    {"a negative buffer", kRate, kChannels, -kBufferFrames, &silence},
    {"no fill function", kRate, kChannels, kBufferFrames, nullptr},
};

// The audio layer for one test, where the system has one with an output.
class AudioLayer {
public:
    AudioLayer()
        : started_(AudioDevice::startLayer()) {}
    ~AudioLayer() {
        if (started_) {
            AudioDevice::stopLayer();
        }
    }
    AudioLayer(const AudioLayer&) = delete;
    AudioLayer& operator=(const AudioLayer&) = delete;

    bool hasDefaultOutput() const { return started_ && AudioDevice::hasOutput(AudioDevice::kDefaultOutput); }

private:
    const bool started_;
};

void expectClosed(const AudioDevice& device) {
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.rate(), 0);
    EXPECT_EQ(device.channels(), 0);
    EXPECT_EQ(device.bufferFrames(), 0);
    EXPECT_EQ(device.latencyFrames(), 0);
    EXPECT_FALSE(device.outputLost());
}

}  // namespace

// Every backend refuses what no output can play, and a device that was open is closed by the
// refused open as by any other. Where the system has an output, the request that opens first
// shows that the one argument is what is refused.
TEST(AudioDevice, RefusesUnplayableArgumentsAndIsClosedAfterwards) {
    const AudioLayer layer;
    for (const Request& request : kUnplayable) {
        SCOPED_TRACE(request.what);
        AudioDevice device;
        if (layer.hasDefaultOutput()) {
            ASSERT_TRUE(
                device.open(AudioDevice::kDefaultOutput, kRate, kChannels, kBufferFrames, &silence, nullptr));
            EXPECT_EQ(device.rate(), kRate);
        }
        EXPECT_FALSE(device.open(AudioDevice::kDefaultOutput, request.rate, request.channels,
                                 request.bufferFrames, request.fill, nullptr));
        expectClosed(device);
        // Harmless on the closed device.
        device.setPaused(false);
        device.discardQueued();
        device.lock();
        device.unlock();
        expectClosed(device);
    }
}
