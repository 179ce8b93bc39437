#pragma once

namespace platform {

enum class Key { Escape, Left, Right, Shift, Count };

// Polls keys the way the demo expects: non-zero when the key is down now or was pressed
// since the previous query of that key, so a quick tap between two frames is not lost.
class Keyboard {
public:
    static int asyncKeyState(Key key);

    // Called by the message pump for every key-down; a test may call it to press a key.
    static void recordPress(Key key);
    static void forgetPresses();
};

}  // namespace platform
