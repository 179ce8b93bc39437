#include "audio/AudioTestFiles.h"
#include "audio/Music.h"
#include "audio/Sound.h"
#include "diag/Log.h"
#include "platform/AudioDevice.h"
#include "platform/win32/WaveOutWrite.h"
#include "platform/win32/Win32TestSupport.h"
#include "timeline/Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

using platform::AudioDevice;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;
// The device queues eight buffers; more fills than that mean it played some.
constexpr int kQueuedBuffers = 8;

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

// The output goes away once this many more buffers have been taken.
std::atomic<int> gBuffersBeforeLoss{0};

MMRESULT WINAPI writeUntilLost(HWAVEOUT wave, LPWAVEHDR header, UINT size) {
    if (gBuffersBeforeLoss.fetch_sub(1) <= 0) {
        return MMSYSERR_NODRIVER;
    }
    return waveOutWrite(wave, header, size);
}

// Takes the output away after buffers more buffers, for the life of the object.
class OutputLoss {
public:
    explicit OutputLoss(int buffers) {
        gBuffersBeforeLoss.store(buffers);
        platform::win32::replaceWaveOutWrite(&writeUntilLost);
    }
    ~OutputLoss() { platform::win32::replaceWaveOutWrite(nullptr); }
    OutputLoss(const OutputLoss&) = delete;
    OutputLoss& operator=(const OutputLoss&) = delete;
};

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
// A pause returns only once no fill runs, and none starts until the device plays again.
void expectPauseHoldsTheFillsUntilResumed(AudioDevice& device, const FillRecord& record) {
    device.setPaused(true);
    const int callsAtPause = record.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(record.calls.load(), callsAtPause) << "filled after the pause returned";
    device.setPaused(false);
    EXPECT_TRUE(waitFor([&] { return record.calls.load() > callsAtPause + kQueuedBuffers; }));
}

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

    expectPauseHoldsTheFillsUntilResumed(device, record);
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

// The output refuses a buffer, as one unplugged or dropped by a mode switch does: the device
// says so, and goes on asking for buffers at the pace the output would have played them,
// never faster, so that the music's position keeps to the wall clock.
TEST(WaveOutDeviceTest, AnOutputThatRefusesABufferIsLostAndFillsGoOnAtItsPace) {
    constexpr int kBuffersTaken = 2 * kQueuedBuffers;
    constexpr int kHalfSecondOfBuffers = kRate / 2 / kBufferFrames;
    const OutputLoss loss(kBuffersTaken);
    AudioDevice device;
    FillRecord record;
    record.device = &device;
    ASSERT_TRUE(device.open(AudioDevice::kDefaultOutput, kRate, 2, kBufferFrames, &recordFill, &record));
    EXPECT_FALSE(device.outputLost());
    const SteadyClock::time_point started = SteadyClock::now();
    device.setPaused(false);

    EXPECT_TRUE(waitFor([&] { return device.outputLost(); }));
    // Every buffer taken, and the one refused, was filled first.
    EXPECT_TRUE(waitFor([&] { return record.calls.load() >= kBuffersTaken + 1 + kHalfSecondOfBuffers; }))
        << "fills stopped at " << record.calls.load() << " after the loss";
    const int calls = record.calls.load();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - started);
    // Before the loss at most the queue runs ahead of the clock; after it, one buffer.
    const int64_t paced = elapsed.count() * kRate / 1000 / kBufferFrames;
    EXPECT_LE(calls, paced + kQueuedBuffers + 2) << "after " << elapsed.count() << " ms";
    EXPECT_EQ(device.latencyFrames(), 0);

    expectPauseHoldsTheFillsUntilResumed(device, record);
    device.close();
    EXPECT_FALSE(device.outputLost());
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

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The demo with the output lost while the song plays: one red row in the log, sound stays on,
// and the demo clock, which is the music's position, runs on, follows a seek and passes the
// end of the demo (196000 ms) as it would have with sound.
TEST(WaveOutLostOutput, IsLoggedOnceAndTheDemoClockRunsOnToTheEnd) {
    constexpr const char* kLogName = "wave-lost-output.htm";
    constexpr float kDemoEnd = 196000.0f;
    constexpr int32_t kNearTheEnd = 195500;
    const std::string kNotice = "<font color=\"#ff0000\">\n-->Log::writeToLog(char *text): </font>\n"
                                "Sound output lost: the demo goes on without sound</td>";
    ASSERT_NE(Log::create(kLogName), nullptr);
    ASSERT_NE(Sound::create(gLog), nullptr);
    ASSERT_NE(Timer::create(), nullptr);
    Sound::setEnabled(true);
    ASSERT_TRUE(Sound::initLibrary(gLog));
    ASSERT_TRUE(gMusic.load(KOVARO_SOURCE_DIR "/sound/song.mp3", gLog));
    gTimer->start();
    gMusic.play(gLog);
    EXPECT_TRUE(waitFor([] { return gTimer->demoTime() >= 200.0f; }));

    {
        const OutputLoss loss(0);
        EXPECT_TRUE(waitFor([] { return gSound->player().outputLost(); }));
        const float atLoss = gTimer->demoTime();
        float previous = atLoss;
        EXPECT_TRUE(waitFor([&] {
            const float now = gTimer->demoTime();
            EXPECT_GE(now, previous);
            previous = now;
            return now >= atLoss + 500.0f;
        }));
        EXPECT_TRUE(Sound::isEnabled());

        gMusic.setPosition(kNearTheEnd);
        EXPECT_GE(gTimer->demoTime(), static_cast<float>(kNearTheEnd));
        EXPECT_TRUE(waitFor([] { return gTimer->demoTime() > kDemoEnd; }))
            << "the clock stood at " << gTimer->demoTime();
    }
    EXPECT_EQ(occurrences(readLogText(kLogName), kNotice), 1u) << readLogText(kLogName);

    gMusic.stop();
    gMusic.free();
    Sound::release();
    Timer::release();
    Sound::setEnabled(false);
    Log::free();
    std::remove(kLogName);
}

}  // namespace
