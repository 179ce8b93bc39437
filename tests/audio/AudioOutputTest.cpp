#include "audio/AudioTestFiles.h"
#include "audio/Music.h"
#include "audio/Sound.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Named for this test alone: tests run side by side in one directory.
constexpr const char* kOutputFile = "audio-output-test-device.raw";
constexpr int kBytesPerFrame = 4;
constexpr int kMatchFrames = 256;
constexpr int kDeclickMilliseconds = 5;

int64_t framesWritten() {
    struct stat info {};
    return stat(kOutputFile, &info) == 0 ? info.st_size / kBytesPerFrame : 0;
}

// The device writes what it is given to a file, at the pace a sound card would take it.
class AudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::remove(kOutputFile);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", kOutputFile, 1);
        ASSERT_NE(Sound::create(nullptr), nullptr);
        Sound::setEnabled(true);
        ASSERT_TRUE(Sound::initLibrary(nullptr));
    }

    void TearDown() override {
        music_.stop();
        music_.free();
        Sound::release();
        Sound::setEnabled(false);
        std::remove(kOutputFile);
    }

    // Samples the position with the file size around it until the position reaches untilMs.
    void playUntil(int32_t untilMs) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < giveUp) {
            Reading reading;
            reading.writtenBefore = framesWritten();
            reading.position = music_.getPosition();
            reading.writtenAfter = framesWritten();
            readings_.push_back(reading);
            if (reading.position >= untilMs) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        FAIL() << "the position never reached " << untilMs;
    }

    struct Reading {
        int64_t writtenBefore = 0;
        int32_t position = 0;
        int64_t writtenAfter = 0;
    };

    Music music_;
    std::vector<Reading> readings_;
};

// What the device was given is the decoded music from the start, then, from a device buffer
// on after the seek and past the short fade, the decoded music from the sought place; the
// reported position follows what the device took, less the buffer it holds.
TEST_F(AudioOutputTest, DeviceGetsTheMusicFromTheRightPlaceAndThePositionFollowsIt) {
    const char* const name = "tone-32000-stereo-vbr.mp3";  // the device reopens at 32 kHz
    const std::vector<int16_t> reference = decodeAll(readBinaryFile(audioFixturePath(name)));
    ASSERT_FALSE(reference.empty());
    ASSERT_TRUE(music_.load(audioFixturePath(name).c_str(), nullptr));
    music_.play(nullptr);
    const int rate = gSound->player().outputRate();
    ASSERT_EQ(rate, 32000);
    playUntil(500);
    const size_t readingsBeforeSeek = readings_.size();
    constexpr int32_t kTarget = 150;
    music_.setPosition(kTarget);
    EXPECT_EQ(music_.getPosition(), kTarget);
    playUntil(kTarget + 400);
    music_.stop();
    Sound::release();  // closes the device, so the file holds everything it was given

    std::vector<int16_t> output;
    {
        const std::vector<unsigned char> bytes = readBinaryFile(kOutputFile);
        output.resize(bytes.size() / 2);
        std::copy_n(bytes.data(), output.size() * 2, reinterpret_cast<unsigned char*>(output.data()));
    }
    // Silence while paused, then the music from its first frame.
    const int64_t start = findFrames(output, reference.data(), kMatchFrames);
    ASSERT_GE(start, 0);
    EXPECT_TRUE(
        std::all_of(output.begin(), output.begin() + start * 2, [](int16_t sample) { return sample == 0; }));
    int64_t same = 0;
    while (static_cast<size_t>(start + same) * 2 < output.size() &&
           static_cast<size_t>(same) * 2 < reference.size() &&
           output[(start + same) * 2] == reference[same * 2] &&
           output[(start + same) * 2 + 1] == reference[same * 2 + 1]) {
        ++same;
    }
    EXPECT_GE(same, rate / 2);      // everything up to the seek, at least 500 ms
    const int bufferFrames = 1024;  // 32 kHz at about 20 ms a buffer
    EXPECT_EQ(same % bufferFrames, 0) << "the seek took effect at a buffer boundary";
    const int declick = rate * kDeclickMilliseconds / 1000;
    const int64_t targetFrame = int64_t{kTarget} * rate / 1000;
    const int64_t afterSeek = start + same + declick;
    const int64_t compared = static_cast<int64_t>(targetFrame + declick + rate / 4);
    ASSERT_LE(static_cast<size_t>(afterSeek + rate / 4) * 2, output.size());
    EXPECT_TRUE(std::equal(output.begin() + afterSeek * 2, output.begin() + (afterSeek + rate / 4) * 2,
                           reference.begin() + (targetFrame + declick) * 2))
        << "compared up to frame " << compared;

    // Before the seek: position in frames between what the device had taken less its buffer
    // and a little jitter, and what it had taken plus one buffer.
    for (size_t i = 0; i < readingsBeforeSeek; ++i) {
        const Reading& reading = readings_[i];
        const int64_t positionFrames = int64_t{reading.position} * rate / 1000;
        SCOPED_TRACE(i);
        EXPECT_GE(positionFrames, reading.writtenBefore - start - 3 * bufferFrames);
        EXPECT_LE(positionFrames, std::max<int64_t>(reading.writtenAfter - start, 0) + bufferFrames);
    }
}

}  // namespace
