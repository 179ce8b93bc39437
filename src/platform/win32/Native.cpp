#include "platform/Native.h"

#include <windows.h>

namespace platform::native {

namespace {

constexpr UINT kFinestPeriod = 1;  // milliseconds

// The scheduler's default tick would step the clock by up to 16 ms; one millisecond
// resolution keeps the timer clock as fine as its unit. It costs the whole system power, so
// it is given back when the program ends.
class FineTimerResolution {
public:
    FineTimerResolution()
        : granted_(timeBeginPeriod(kFinestPeriod) == TIMERR_NOERROR) {}
    ~FineTimerResolution() {
        if (granted_) {
            timeEndPeriod(kFinestPeriod);
        }
    }
    FineTimerResolution(const FineTimerResolution&) = delete;
    FineTimerResolution& operator=(const FineTimerResolution&) = delete;

private:
    const bool granted_;
};

}  // namespace

uint32_t milliseconds() {
    // Asked for at the first reading, so that a program that never reads the clock asks for
    // nothing.
    static const FineTimerResolution resolution;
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

// Linked statically: the C++ runtime is in the executable, and the system's libraries allocate
// from heaps of their own.
bool isOwnCode(const void*) { return true; }

std::tm localTime(std::time_t time) {
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

}  // namespace platform::native
