#include "audio/Music.h"
#include "audio/Sound.h"
#include "support/GLTestContext.h"
#include "timeline/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr float kDemoEnd = 196000.0f;
constexpr float kSeekStep = 5000.0f;
// A seek is exact when read at once; allow for the main thread being held up a little.
constexpr float kSeekSlack = 100.0f;

// The demo's clock with sound on, as the frame loop drives it: the shipped song playing
// through the sound service, read through the timer, sought with the arrow-key steps.
class MusicClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_NE(Sound::create(nullptr), nullptr);
        Sound::setEnabled(true);
        ASSERT_TRUE(Sound::initLibrary(nullptr));
        ASSERT_TRUE(gMusic.load(sourcePath("sound/song.mp3"), nullptr));
        ASSERT_NE(Timer::create(), nullptr);
        gTimer->start();
        gMusic.play(nullptr);
    }

    void TearDown() override {
        gMusic.stop();
        gMusic.free();
        Sound::release();
        Timer::release();
        Sound::setEnabled(false);
    }

    // Ticks like the frame loop until the demo time passes the given one.
    float runUntilPast(float milliseconds) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        float now = gTimer->demoTime();
        while (now <= milliseconds && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            gTimer->tick();
            now = gTimer->demoTime();
        }
        return now;
    }

    void seek(float step) {
        gTimer->seek(step);
        gMusic.setPosition(gMusic.getPosition() + static_cast<int32_t>(step));
    }
};

TEST_F(MusicClockTest, DemoTimeIsTheSongPositionAndFollowsSeeks) {
    EXPECT_GT(runUntilPast(200.0f), 200.0f);

    const float beforeForward = gTimer->demoTime();
    seek(kSeekStep);
    const float afterForward = gTimer->demoTime();
    EXPECT_GE(afterForward, beforeForward + kSeekStep);
    EXPECT_LE(afterForward, beforeForward + kSeekStep + kSeekSlack);
    EXPECT_GT(runUntilPast(afterForward + 100.0f), afterForward + 100.0f);

    seek(-2 * kSeekStep);  // before the start: the song starts over
    EXPECT_LE(gTimer->demoTime(), kSeekSlack);
    EXPECT_GT(runUntilPast(100.0f), 100.0f);
}

// The song runs past the demo's last moment, so the demo ends on its clock.
TEST_F(MusicClockTest, SongCarriesTheClockPastTheEndOfTheDemo) {
    gMusic.setPosition(static_cast<int32_t>(kDemoEnd) - 300);
    EXPECT_GT(runUntilPast(kDemoEnd), kDemoEnd);
}

}  // namespace
