/*
 * Combines the key state the system reports with presses recorded between queries. recordPress
 * sets a flag per key, and asyncKeyState merges it into its result and clears it, so a recorded
 * press is reported once.
 */
#include "platform/Keyboard.h"

#include "platform/Native.h"

namespace platform {

namespace {

constexpr int kKeyCount = static_cast<int>(Key::Count);

// Key::Count would index past the array, so callers must rule it out first.
bool& pressedSinceQuery(Key key) {
    static bool pressed[kKeyCount] = {};
    return pressed[static_cast<int>(key)];
}

}  // namespace

int Keyboard::asyncKeyState(Key key) {
    if (key == Key::Count) {
        return 0;
    }
    constexpr int kPressedBit = 0x0001;
    int state = native::keyState(key);
    if (pressedSinceQuery(key)) {
        state |= kPressedBit;
        pressedSinceQuery(key) = false;
    }
    return state;
}

void Keyboard::recordPress(Key key) {
    if (key != Key::Count) {
        pressedSinceQuery(key) = true;
    }
}

void Keyboard::forgetPresses() {
    for (int i = 0; i < kKeyCount; ++i) {
        pressedSinceQuery(static_cast<Key>(i)) = false;
    }
}

}  // namespace platform
