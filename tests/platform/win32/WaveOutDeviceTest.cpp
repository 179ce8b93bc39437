#include "audio/AudioTestFiles.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "platform/AudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

using platform::AudioDevice;

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;
// The device queues four buffers; more fills than that mean it played some.
constexpr int kQueuedBuffers = 4;

struct FillRecord {
    AudioDevice* device = nullptr;
    std::atomic<int> calls{0};
    std::atomic<int> largestLatency{-1};
    std::atomic<int> smallestLatency{1 << 30};
};

void recordFill(void* user, int16_t* samples, int frameCount) {
    FillRecord* record = static_cast<FillRecord*>(user);
    std::memset(samples, 0, static_cast<size_t>(frameCount) * 2 * sizeof(int16_t));
    const int latency = record->device->latencyFrames();
    record->largestLatency.store(std::max(record->largestLatency.load(), latency));
    record->smallestLatency.store(std::min(record->smallestLatency.load(), latency));
    record->calls.fetch_add(1);
}

bool waitFor(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Under Wine the test runner makes ALSA's null device the sound card.
TEST(WaveOutDeviceTest, OpensPausedPlaysOnceUnpausedAndStopsOnPause) {
    ASSERT_TRUE(AudioDevice::layerSupported());
    ASSERT_TRUE(AudioDevice::startLayer());
    ASSERT_TRUE(AudioDevice::hasOutput(AudioDevice::kDefaultOutput));
    AudioDevice device;
    FillRecord record;
    record.device = &device;
    ASSERT_TRUE(device.open(AudioDevice::kDefaultOutput, kRate, 2, kBufferFrames, &recordFill, &record));
    EXPECT_TRUE(device.isOpen());
    EXPECT_EQ(device.rate(), kRate);
    EXPECT_EQ(device.channels(), 2);
    EXPECT_EQ(device.bufferFrames(), kBufferFrames);

    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(record.calls.load(), 0) << "filled while paused";

    device.setPaused(false);
    EXPECT_TRUE(waitFor([&] { return record.calls.load() >= 3 * kQueuedBuffers; }))
        << "the device played no more than " << record.calls.load() << " buffers";
    // What lies in front of a buffer being filled is never more than the rest of the queue.
    EXPECT_GE(record.smallestLatency.load(), 0);
    EXPECT_LE(record.largestLatency.load(), (kQueuedBuffers - 1) * kBufferFrames);

    device.setPaused(true);
    const int callsAtPause = record.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(record.calls.load(), callsAtPause) << "filled after the pause returned";

    device.setPaused(false);
    EXPECT_TRUE(waitFor([&] { return record.calls.load() > callsAtPause + kQueuedBuffers; }));
    device.close();
    EXPECT_FALSE(device.isOpen());
    const int callsAtClose = record.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(record.calls.load(), callsAtClose);
    AudioDevice::stopLayer();
}

TEST(WaveOutDeviceTest, AnOutputThatDoesNotExistIsReportedAsAFailure) {
    constexpr int kNoSuchOutput = 1000;
    EXPECT_FALSE(AudioDevice::hasOutput(kNoSuchOutput));
    EXPECT_FALSE(AudioDevice::hasOutput(-1));
    AudioDevice device;
    FillRecord record;
    record.device = &device;
    EXPECT_FALSE(device.open(kNoSuchOutput, kRate, 2, kBufferFrames, &recordFill, &record));
    EXPECT_FALSE(device.isOpen());
    EXPECT_FALSE(device.open(AudioDevice::kDefaultOutput, 0, 2, kBufferFrames, &recordFill, &record));
    EXPECT_FALSE(device.isOpen());
    device.setPaused(false);  // harmless on a closed device
    EXPECT_EQ(device.latencyFrames(), 0);
    EXPECT_EQ(record.calls.load(), 0);
}

class WaveOutMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(Sound::create(nullptr), nullptr);
        Sound::setEnabled(true);
        ASSERT_TRUE(Sound::initLibrary(nullptr));
    }

    void TearDown() override {
        music_.stop();
        music_.free();
        Sound::release();
        Sound::setEnabled(false);
    }

    Music music_;
};

// The music's position is the demo clock: it advances while playing, lands on a seek and
// never runs backwards after it, and stands still once stopped.
TEST_F(WaveOutMusicTest, PositionAdvancesSeeksAndStops) {
    ASSERT_TRUE(music_.load(audioFixturePath("tone-44100-stereo-vbr.mp3").c_str(), nullptr));
    music_.play(nullptr);
    EXPECT_TRUE(waitFor([&] { return music_.getPosition() >= 300; }));

    constexpr int32_t kTarget = 1000;
    music_.setPosition(kTarget);
    int32_t previous = music_.getPosition();
    EXPECT_EQ(previous, kTarget);
    EXPECT_TRUE(waitFor([&] {
        const int32_t now = music_.getPosition();
        EXPECT_GE(now, previous);
        previous = now;
        return now >= kTarget + 200;
    }));

    music_.stop();
    const int32_t stopped = music_.getPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(music_.getPosition(), stopped);
    EXPECT_LE(stopped, static_cast<int32_t>(kToneSeconds * 1000));
}

}  // namespace
