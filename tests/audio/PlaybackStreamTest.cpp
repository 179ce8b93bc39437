#include "audio/AudioTestFiles.h"
#include "audio/ReferenceDecode.h"
#include "audio/PlaybackStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;
constexpr int kBufferFrames = 512;
constexpr int kLatencyFrames = kBufferFrames;
// One reading per picture at 60 pictures a second.
constexpr int64_t kFrameNanoseconds = kNanosecondsPerSecond / 60;

int64_t framesToNanoseconds(int64_t frames, int rate) { return frames * kNanosecondsPerSecond / rate; }

// Plays a fixture through a PlaybackStream the way the device would, on a clock the test
// moves by hand.
class PlaybackStreamTest : public ::testing::Test {
protected:
    void openFixture(const char* name) {
        file_ = readBinaryFile(audioFixturePath(name));
        reference_ = decodeAll(file_);
        ASSERT_FALSE(reference_.empty());
        ASSERT_TRUE(stream_.open(file_.data(), file_.size()));
        stream_.setLatencyFrames(kLatencyFrames);
        rate_ = stream_.rate();
    }

    void start() { stream_.setRunning(true, now_); }

    std::vector<int16_t> pull(int frames) {
        std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
        stream_.render(samples.data(), frames, now_);
        return samples;
    }

    // One device buffer rendered now, then the clock moved on by its length.
    std::vector<int16_t> pullBufferInTime() {
        std::vector<int16_t> samples = pull(kBufferFrames);
        now_ += framesToNanoseconds(kBufferFrames, rate_);
        return samples;
    }

    std::vector<int16_t> referenceFrom(int64_t frame, size_t frames) const {
        const auto first = reference_.begin() + frame * 2;
        return std::vector<int16_t>(first, first + static_cast<ptrdiff_t>(frames * 2));
    }

    int32_t millisecondsOf(int64_t frame) const { return static_cast<int32_t>(frame * 1000 / rate_); }

    std::vector<unsigned char> file_;
    std::vector<int16_t> reference_;
    PlaybackStream stream_;
    int rate_ = 0;
    int64_t now_ = 5 * kNanosecondsPerSecond;
};

TEST_F(PlaybackStreamTest, RendersTheDecodedMusicFromTheStartThenSilence) {
    openFixture("tone-44100-stereo-vbr.mp3");
    start();
    std::vector<int16_t> played;
    while (played.size() < reference_.size() + kBufferFrames * 2) {
        const std::vector<int16_t> buffer = pullBufferInTime();
        played.insert(played.end(), buffer.begin(), buffer.end());
    }
    const std::vector<int16_t> music(played.begin(), played.begin() + reference_.size());
    EXPECT_EQ(music, reference_);
    EXPECT_TRUE(std::all_of(played.begin() + reference_.size(), played.end(),
                            [](int16_t sample) { return sample == 0; }));
    // The clock stops at the end of the music.
    now_ += kNanosecondsPerSecond;
    EXPECT_EQ(stream_.positionAt(now_), millisecondsOf(stream_.lengthFrames()));
}

// Seeks by milliseconds report exactly what was asked for, at every rate, before and after
// the device has rendered from there; before the start is the start, past the end the end.
TEST_F(PlaybackStreamTest, PositionIsExactAfterASeek) {
    for (const ToneFixture& fixture : kToneFixtures) {
        SCOPED_TRACE(fixture.name);
        openFixture(fixture.name);
        start();
        pullBufferInTime();
        struct Case {
            int32_t asked;
            int32_t reported;
        };
        const int32_t end = millisecondsOf(stream_.lengthFrames());
        const Case cases[] = {{1, 1},    {333, 333}, {999, 999}, {1234, 1234}, {0, 0},
                              {-500, 0}, {-1, 0},    {7, 7},     {end, end},   {end + 5000, end}};
        for (const Case& entry : cases) {
            SCOPED_TRACE(entry.asked);
            stream_.seekTo(entry.asked);
            EXPECT_EQ(stream_.positionAt(now_), entry.reported);
            pull(kBufferFrames);
            EXPECT_EQ(stream_.positionAt(now_), entry.reported);
        }
    }
}

// After a seek the device gets the music from the new place: exactly once the short fade is
// over, and during the fade never a jump larger than the music's own steps.
TEST_F(PlaybackStreamTest, SeekPlaysFromTheNewPlaceWithoutAClick) {
    openFixture("tone-44100-stereo-cbr-id3.mp3");
    start();
    int64_t maxMusicStep = 0;
    for (size_t i = 2; i < reference_.size(); ++i) {
        maxMusicStep = std::max<int64_t>(maxMusicStep, std::abs(reference_[i] - reference_[i - 2]));
    }
    const int declickFrames = rate_ * 5 / 1000;
    int32_t played = 0;
    for (const int32_t target : {1200, 300, 301, 900, 0}) {  // forwards, backwards, by a hair
        SCOPED_TRACE(target);
        std::vector<int16_t> before = pull(kBufferFrames);
        played += kBufferFrames;
        stream_.seekTo(target);
        const std::vector<int16_t> after = pull(kBufferFrames);
        const int64_t targetFrame = (int64_t{target} * rate_ + 999) / 1000;
        const std::vector<int16_t> expected = referenceFrom(targetFrame, kBufferFrames);
        EXPECT_TRUE(std::equal(after.begin() + declickFrames * 2, after.end(),
                               expected.begin() + declickFrames * 2, [](int16_t heard, int16_t decoded) {
                                   return std::abs(heard - decoded) <= kDecoderSampleTolerance;
                               }));
        std::vector<int16_t> joined(before.end() - 4, before.end());
        joined.insert(joined.end(), after.begin(), after.begin() + declickFrames * 2 + 4);
        for (size_t i = 2; i < joined.size(); ++i) {
            EXPECT_LE(std::abs(joined[i] - joined[i - 2]), maxMusicStep + 1) << "sample " << i;
        }
    }
}

// The position is what is heard: the frames rendered less what the device still holds,
// advancing between renders so that readings at 60 a second step evenly by 16 or 17 ms.
TEST_F(PlaybackStreamTest, PositionFollowsTheFramesConsumedAndStepsEvenly) {
    openFixture("tone-44100-stereo-vbr.mp3");
    start();
    const int64_t startNanoseconds = now_;
    int64_t rendered = 0;
    int64_t nextRender = now_;
    int32_t previous = stream_.positionAt(now_);
    EXPECT_EQ(previous, 0);
    int64_t reading = now_;
    while (rendered + kBufferFrames < stream_.lengthFrames()) {
        reading += kFrameNanoseconds;
        while (nextRender <= reading) {
            now_ = nextRender;
            pull(kBufferFrames);
            rendered += kBufferFrames;
            nextRender += framesToNanoseconds(kBufferFrames, rate_);
        }
        now_ = reading;
        const int32_t position = stream_.positionAt(now_);
        const int64_t heardFrames =
            (now_ - startNanoseconds) * rate_ / kNanosecondsPerSecond - kLatencyFrames;
        EXPECT_NEAR(position, millisecondsOf(std::max<int64_t>(heardFrames, 0)), 1);
        if (heardFrames > 0 && previous > 0) {
            EXPECT_GE(position - previous, 16);
            EXPECT_LE(position - previous, 17);
        }
        previous = position;
    }
}

// A device that asks for two buffers at once every other period: the reported clock still
// runs evenly, within a few percent, and stays within a buffer of what is heard.
TEST_F(PlaybackStreamTest, PositionStaysSmoothWhenTheDeviceAsksInBursts) {
    openFixture("tone-48000-mono-vbr.mp3");
    start();
    const int64_t startNanoseconds = now_;
    const int64_t burstPeriod = framesToNanoseconds(2 * kBufferFrames, rate_);
    int64_t nextBurst = now_;
    int32_t previous = -1;
    for (int64_t reading = now_ + kFrameNanoseconds; reading < startNanoseconds + kNanosecondsPerSecond;
         reading += kFrameNanoseconds) {
        while (nextBurst <= reading) {
            now_ = nextBurst;
            pull(kBufferFrames);
            pull(kBufferFrames);
            nextBurst += burstPeriod;
        }
        now_ = reading;
        const int32_t position = stream_.positionAt(now_);
        const int64_t heardFrames =
            (now_ - startNanoseconds) * rate_ / kNanosecondsPerSecond - kLatencyFrames;
        EXPECT_NEAR(position, millisecondsOf(heardFrames), 1000 * kBufferFrames / rate_ + 1);
        if (heardFrames > 2 * kBufferFrames && previous > 0) {
            EXPECT_GE(position - previous, 15);
            EXPECT_LE(position - previous, 18);
        }
        previous = position;
    }
}

TEST_F(PlaybackStreamTest, PausedPositionStandsStillAndResumesFromThere) {
    openFixture("tone-32000-stereo-vbr.mp3");
    start();
    for (int i = 0; i < 20; ++i) {
        pullBufferInTime();
    }
    const int32_t playing = stream_.positionAt(now_);
    EXPECT_GT(playing, 0);
    stream_.setRunning(false, now_);
    now_ += kNanosecondsPerSecond;
    EXPECT_EQ(stream_.positionAt(now_), playing);
    stream_.setRunning(true, now_);
    EXPECT_EQ(stream_.positionAt(now_), playing);
    pullBufferInTime();
    now_ += framesToNanoseconds(kLatencyFrames, rate_);
    const int32_t resumed = stream_.positionAt(now_);
    EXPECT_GE(resumed, playing);
    EXPECT_LE(resumed, playing + 1000 * 2 * kBufferFrames / rate_ + 1);
}

}  // namespace
