#pragma once

#include <cstdint>

namespace platform {

// The millisecond clock the demo runs on. A test or the capture tool swaps in a virtual
// clock so that every frame is rendered at an exact demo time.
class Clock {
public:
    static uint32_t milliseconds();
    static double preciseSeconds();

    static void useVirtual(uint32_t milliseconds);
    static void setVirtual(uint32_t milliseconds);
    static void advanceVirtual(uint32_t milliseconds);
    static void useReal();
    static bool isVirtual();
};

}  // namespace platform
