#pragma once

namespace platform {

enum class Key { Escape, Left, Right, Shift, Count };

// Polls keys the way the demo expects: non-zero when the key is down now or was pressed
// since the previous query of that key, so a quick tap between two frames is not lost.
class Keyboard {
public:
    static int asyncKeyState(Key key);

    // A press to report at the next query, on top of what the system reports. The message
    // pump records key-downs here where the system keeps no such record; a test may call it
    // to press a key.
    static void recordPress(Key key);
    static void forgetPresses();
};

}  // namespace platform
