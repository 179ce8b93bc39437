/*
 * Exercises state that belongs to the classes rather than to an object: the presses remembered
 * between key queries, and a clock that can be set by hand or follow real time. Each test
 * therefore starts by putting that shared state into a known condition.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/Keyboard.h"

TEST(Keyboard, PressBetweenQueriesIsReportedOnceThenForgotten) {
    platform::Keyboard::forgetPresses();
    EXPECT_EQ(platform::Keyboard::asyncKeyState(platform::Key::Right), 0);
    platform::Keyboard::recordPress(platform::Key::Right);
    EXPECT_NE(platform::Keyboard::asyncKeyState(platform::Key::Right), 0);
    EXPECT_EQ(platform::Keyboard::asyncKeyState(platform::Key::Right), 0);
    // Other keys keep their own memory.
    platform::Keyboard::recordPress(platform::Key::Left);
    EXPECT_EQ(platform::Keyboard::asyncKeyState(platform::Key::Escape), 0);
    EXPECT_NE(platform::Keyboard::asyncKeyState(platform::Key::Left), 0);
}

TEST(Clock, VirtualClockIsExactAndRealClockAdvances) {
    platform::Clock::useVirtual(1234);
    EXPECT_EQ(platform::Clock::milliseconds(), 1234u);
    platform::Clock::advanceVirtual(16);
    EXPECT_EQ(platform::Clock::milliseconds(), 1250u);
    // Leaves the shared clock on real time, so that it does not stay at 1250 for whatever runs
    // next.
    platform::Clock::useReal();
    EXPECT_FALSE(platform::Clock::isVirtual());
    const double before = platform::Clock::preciseSeconds();
    // Two reads in a row may give the same value, so equality passes.
    EXPECT_GE(platform::Clock::preciseSeconds(), before);
}
