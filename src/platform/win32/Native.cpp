#include "platform/Native.h"

#include <windows.h>

namespace platform::native {

uint32_t milliseconds() {
    // The scheduler's default tick would step the clock by up to 16 ms; one millisecond
    // resolution, asked for once, keeps the timer clock as fine as its unit.
    static const bool fineResolution = timeBeginPeriod(1) == TIMERR_NOERROR;
    static_cast<void>(fineResolution);
    return timeGetTime();
}

// The system itself remembers a press since the previous query (bit 0).
int keyState(Key key) {
    int virtualKey = 0;
    switch (key) {
        case Key::Escape: virtualKey = VK_ESCAPE; break;
        case Key::Left: virtualKey = VK_LEFT; break;
        case Key::Right: virtualKey = VK_RIGHT; break;
        case Key::Shift: virtualKey = VK_SHIFT; break;
        case Key::Count: return 0;
    }
    return static_cast<unsigned short>(GetAsyncKeyState(virtualKey));
}

}  // namespace platform::native
