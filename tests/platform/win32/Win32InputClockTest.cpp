/*
 * Compares the keyboard and clock layers with the live Windows services behind them. Injected key
 * events travel through the system and the message pump before the key state is read back, so each
 * read follows a pumping pause. Both layers are reached through static calls, so a press or clock
 * mode left behind would carry over into later tests of the same process.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "gl/GLWindow.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Keyboard.h"

namespace {

void sendKey(WORD virtualKey, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof(input));
}

// Injected input arrives asynchronously, so one drain could find the queue still empty. A hundred
// rounds with a 2 ms sleep keep pumping for at least about 200 ms.
void handlePendingMessages() {
    platform::Message message;
    for (int i = 0; i < 100; ++i) {
        while (platform::peekMessage(message)) {
        }
        Sleep(2);
    }
}

constexpr int kDownBit = 0x8000;

}  // namespace

// The demo's keys come from the system's own asynchronous key state, with the focus on the
// demo's window.
TEST(Win32Keyboard, TheSystemKeyStateReachesTheDemoKeys) {
    GLWindow window;
    ASSERT_TRUE(window.createWindow(320, 240, 32, false));
    platform::Keyboard::forgetPresses();
    const struct {
        WORD virtualKey;
        platform::Key key;
    } keys[] = {{VK_ESCAPE, platform::Key::Escape},
                {VK_LEFT, platform::Key::Left},
                {VK_RIGHT, platform::Key::Right},
                {VK_SHIFT, platform::Key::Shift}};
    for (const auto& entry : keys) {
        platform::Keyboard::asyncKeyState(entry.key);  // forget an earlier press
        sendKey(entry.virtualKey, true);
        handlePendingMessages();
        EXPECT_NE(platform::Keyboard::asyncKeyState(entry.key) & kDownBit, 0)
            << "virtual key " << entry.virtualKey;
        sendKey(entry.virtualKey, false);
        handlePendingMessages();
        EXPECT_EQ(platform::Keyboard::asyncKeyState(entry.key) & kDownBit, 0)
            << "virtual key " << entry.virtualKey;
    }
    // A press recorded by hand is reported once, on top of the system's state.
    platform::Keyboard::recordPress(platform::Key::Right);
    EXPECT_NE(platform::Keyboard::asyncKeyState(platform::Key::Right), 0);
    EXPECT_EQ(platform::Keyboard::asyncKeyState(platform::Key::Right), 0);
    EXPECT_TRUE(window.kill());
}

TEST(Win32Clock, TheRealClockIsTheSystemMillisecondCounterAndTheVirtualOneStaysExact) {
    platform::Clock::useReal();
    const DWORD before = timeGetTime();
    const uint32_t reading = platform::Clock::milliseconds();
    const DWORD after = timeGetTime();
    EXPECT_LE(before, reading);
    EXPECT_LE(reading, after);

    const uint32_t start = platform::Clock::milliseconds();
    Sleep(50);
    // Unsigned subtraction stays right even if the counter wraps in between; 45 rather than 50
    // leaves room for a coarse timer tick.
    EXPECT_GE(platform::Clock::milliseconds() - start, 45u);

    platform::Clock::useVirtual(196001);
    Sleep(20);
    EXPECT_EQ(platform::Clock::milliseconds(), 196001u);
    // Later tests would otherwise find the clock standing at 196001.
    platform::Clock::useReal();
}
