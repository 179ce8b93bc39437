/*
 * Checks how the single global timer turns a clock into demo time, elapsed seconds and frame rate.
 * The fixture puts the platform clock under the tests' control, so time passes only when a test
 * advances it. A seek or an advance shows in the demo time after the next tick.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/Sound.h"
#include "diag/Log.h"
#include "platform/Clock.h"
#include "timeline/Timer.h"

namespace {

class TimerTest : public testing::Test {
protected:
    void SetUp() override {
        // The clock has to be virtual before the timer is created, so that the timer never sees
        // real time.
        platform::Clock::useVirtual(100000);
        timer = Timer::create();
        ASSERT_NE(timer, nullptr);
    }
    void TearDown() override {
        Timer::release();
        platform::Clock::useReal();
    }

    Timer* timer = nullptr;
};

}  // namespace

TEST_F(TimerTest, SecondCreateReturnsNullAndReleaseAllowsANewOne) {
    EXPECT_EQ(Timer::create(), nullptr);
    EXPECT_EQ(gTimer, timer);
    Timer::release();
    EXPECT_EQ(gTimer, nullptr);
    timer = Timer::create();
    EXPECT_NE(timer, nullptr);
}

TEST_F(TimerTest, FpsIsInfiniteRightAfterStartThenFramesPerSecond) {
    timer->start();
    EXPECT_TRUE(std::isinf(timer->fps()) && timer->fps() > 0.0f);
    EXPECT_EQ(timer->frameCount(), 1);

    platform::Clock::advanceVirtual(500);
    timer->tick();
    EXPECT_FLOAT_EQ(timer->demoTime(), 500.0f);
    // The start counts as the first frame and the tick as the second: two frames in half a second
    // give 4 fps.
    EXPECT_FLOAT_EQ(timer->fps(), 2.0f / 0.5f);
    EXPECT_FLOAT_EQ(timer->elapsedSeconds(), 0.5f);
}

TEST_F(TimerTest, SeekBackRightAfterStartMakesTimeAndFpsNegative) {
    timer->start();
    timer->seek(-500.0f);
    EXPECT_FLOAT_EQ(timer->demoTime(), 0.0f);  // reaches the clock at the next tick
    timer->tick();
    EXPECT_FLOAT_EQ(timer->demoTime(), -500.0f);
    EXPECT_LT(timer->fps(), 0.0f);
}

TEST_F(TimerTest, SeekMovesDemoTimeOnceAndElapsedSecondsTwice) {
    timer->start();
    platform::Clock::advanceVirtual(1000);
    timer->seek(5000.0f);
    timer->tick();
    EXPECT_FLOAT_EQ(timer->demoTime(), 6000.0f);
    // One second of clock plus the five-second seek counted twice gives 11, while the demo time
    // above holds 1000 + 5000.
    EXPECT_FLOAT_EQ(timer->elapsedSeconds(), 11.0f);
}

TEST_F(TimerTest, WithSoundOnTheMusicIsTheClockAndNoStreamReadsZero) {
    Log::create("timer-test.htm");
    ASSERT_NE(Sound::create(gLog), nullptr);
    Sound::setEnabled(true);
    timer->start();
    platform::Clock::advanceVirtual(2500);
    timer->tick();
    EXPECT_FLOAT_EQ(timer->current(), 2500.0f);
    EXPECT_FLOAT_EQ(timer->demoTime(), 0.0f);
    Sound::setEnabled(false);
    // No tick is needed here: the source is chosen on each demoTime call, so turning sound off
    // exposes the 2500 ms already stored.
    EXPECT_FLOAT_EQ(timer->demoTime(), 2500.0f);
    Sound::release();
    Log::free();
}
